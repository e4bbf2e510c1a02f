/*
 * Checks that the grid's caption loader gives the same row captions, letter for letter and pixel
 * for pixel, whether the row-caption file is in Windows-1252 or UTF-8. Each Spelling pairs the two
 * byte forms of one caption. fileOf joins one chosen form of every caption into a CRLF file.
 * captionColumnOf writes that file and a plain column file into a fresh folder, loads both into
 * the shown grid and grabs the drawn row-caption header.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <string>
#include <vector>

#include "ShownGrid.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TempFolder.h"
#include "ui/DamageGrid.h"

namespace dmg::test {
namespace {

using ui::DamageGrid;

// One caption as a Windows-1252 file and as a UTF-8 file hold it.
struct Spelling {
    std::string windows1252;
    std::string utf8;
};

const std::vector<Spelling> kRowCaptions = {
    {"corner", "corner"},
    {"Fl\xFCgel links", "Fl\xC3\xBCgel links"},
    {"H\xF6henruder \x96 hinten", "H\xC3\xB6henruder \xE2\x80\x93 hinten"},
    {"Man\x9Cuvre \x80 \x84"
     "cockpit\x93",
     "Man\xC5\x93uvre \xE2\x82\xAC \xE2\x80\x9E"
     "cockpit\xE2\x80\x9C"},
    {"\xC6rodynamique \xA7 3", "\xC3\x86rodynamique \xC2\xA7 3"},
    {"Tail \x81\x8D\x8F\x90\x9D", "Tail \xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
};

// encoding is a pointer to a member, so one function builds the file from either spelling.
std::string fileOf(const std::vector<Spelling>& captions, std::string Spelling::*encoding) {
    std::string bytes;
    for (const Spelling& caption : captions) {
        // Every line ends in CRLF, the last one included.
        bytes += caption.*encoding + "\r\n";
    }
    return bytes;
}

class CaptionEncodingGridTest : public ShownGridTest {
  protected:
    // Loads the row captions from this file (the column captions stay plain) and returns the
    // caption column as drawn.
    QImage captionColumnOf(const std::string& rowCaptionBytes) {
        // A new folder per call, removed on return, once LoadCaptions has already read both files.
        const dmg::test::TempFolder folder("dmg-caption-grid");
        folder.write("DM Row Headers.txt", rowCaptionBytes);
        folder.write("DM Column Headers.txt", "corner\nInUse\nC2\n");
        // path("") ends in a separator, so the loader's file names can be appended to it directly.
        grid.LoadCaptions(folder.path(""));
        // grab() renders the header widget as it would be drawn, so the image reflects the decoded
        // text.
        return grid.verticalHeader()->grab().toImage();
    }
};

TEST_F(CaptionEncodingGridTest, EitherEncodingDrawsTheSamePixels) {
    const QImage fromUtf8 = captionColumnOf(fileOf(kRowCaptions, &Spelling::utf8));
    const QImage fromWindows1252 = captionColumnOf(fileOf(kRowCaptions, &Spelling::windows1252));
    EXPECT_FALSE(fromUtf8.isNull());
    // Equal images mean both decodings produced the same strings.
    EXPECT_EQ(fromWindows1252, fromUtf8);

    // The grab shows the captions: one letter less changes it.
    std::vector<Spelling> other = kRowCaptions;
    // Dropping one letter must change the image, so the equality above cannot come from a grab
    // that ignores the captions.
    other[1].utf8 = "Flgel links";
    EXPECT_NE(captionColumnOf(fileOf(other, &Spelling::utf8)), fromUtf8);
}

TEST_F(CaptionEncodingGridTest, Windows1252CaptionsHaveTheirLetters) {
    captionColumnOf(fileOf(kRowCaptions, &Spelling::windows1252));
    // The file's first line goes to the corner, so line n of kRowCaptions shows as the caption of
    // row n; row 1 holds the second entry.
    EXPECT_EQ(grid.cell(0, 1), QStringLiteral(u"Fl\u00FCgel links"));
    EXPECT_EQ(grid.cell(0, 2), QStringLiteral(u"H\u00F6henruder \u2013 hinten"));
    EXPECT_EQ(grid.cell(0, 3), QStringLiteral(u"Man\u0153uvre \u20AC \u201Ecockpit\u201C"));
    EXPECT_EQ(grid.cell(0, 4), QStringLiteral(u"\u00C6rodynamique \u00A7 3"));
    // The bytes of the last caption come out as code points of the same values.
    EXPECT_EQ(grid.cell(0, 5), QStringLiteral(u"Tail \u0081\u008D\u008F\u0090\u009D"));
    // The file has six lines, rows 0 to 5, so row 6 gets nothing and stays empty.
    EXPECT_EQ(grid.cell(0, 6), QString());
}

}  // namespace
}  // namespace dmg::test
