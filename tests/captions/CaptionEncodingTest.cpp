/*
 * Tests the caption reader's choice of encoding: a file is read as UTF-8 when every byte that
 * becomes a caption is valid UTF-8, and otherwise wholly as Windows-1252, with a leading byte
 * order mark skipped. The table cases run readCaptionCells on a file in a temporary folder and
 * compare the cells, given in UTF-8. Separate tests check windows1252ToUtf8 byte by byte against
 * glibc's iconv, the boundaries of validUtf8Prefix, and how CaptionPlacer holds back a byte order
 * mark fed one byte at a time.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "captions/CaptionEncoding.h"
#include "captions/CaptionFile.h"
#include "captions/CaptionPlacer.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

using Cells = std::vector<std::string>;
using namespace std::string_literals;

const std::string kLongRun(4095, 'x');  // one byte short of the length a line keeps

// cellCount is how many cells the reader fills: lines beyond it are dropped and cells without a
// line stay empty.
struct EncodingCase {
    const char* name;
    std::string bytes;
    std::size_t cellCount;
    Cells cells;  // UTF-8
};

// gtest prints a failing parameter through this, so the case name appears instead of its bytes.
void PrintTo(const EncodingCase& c, std::ostream* out) {
    *out << c.name;
}

class CaptionEncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(CaptionEncodingTest, FileIsReadAsUtf8OrElseAsWindows1252) {
    const dmg::test::TempFolder folder("dmg-caption-encoding");
    folder.write("DM Row Headers.txt", GetParam().bytes);
    EXPECT_EQ(dmg::readCaptionCells(folder.path("DM Row Headers.txt"), GetParam().cellCount),
              GetParam().cells);
}

// In the first two cases three lines fill four cells, so the fourth is empty. In
// Utf8LineCutInsideACharacter the 4095-byte run plus a two-byte character makes 4097 bytes; the
// 4096 kept end in that character's first byte, the cell is the run alone, and the file still
// reads as UTF-8. In Windows1252LineCut the run plus one byte is exactly 4096, so one of the two
// bytes survives.
INSTANTIATE_TEST_SUITE_P(
    Files, CaptionEncodingTest,
    testing::Values(
        EncodingCase{"Windows1252", "Corner\r\nFl\xFCgel\r\nH\xF6he \x96 \x80\r\n", 4,
                     Cells{"Corner", "Fl\u00FCgel", "H\u00F6he \u2013 \u20AC", ""}},
        EncodingCase{"Utf8", "Corner\r\nFl\xC3\xBCgel\r\nH\xC3\xB6he \xE2\x80\x93 \xE2\x82\xAC\r\n",
                     4, Cells{"Corner", "Fl\u00FCgel", "H\u00F6he \u2013 \u20AC", ""}},
        EncodingCase{"Utf8BeyondTheBasicPlane", "\xF0\x9F\x9B\xA9\n", 1, Cells{"\U0001F6E9"}},
        EncodingCase{"ByteOrderMarkSkipped",
                     "\xEF\xBB\xBF"
                     "Corner\nFl\xC3\xBCgel\n",
                     2, Cells{"Corner", "Fl\u00FCgel"}},
        // The mark alone on the first line leaves that line empty: it takes no cell.
        EncodingCase{"ByteOrderMarkTakesNoCell", "\xEF\xBB\xBF\r\nA\r\n", 2, Cells{"A", ""}},
        EncodingCase{"ByteOrderMarkBeforeWindows1252",
                     "\xEF\xBB\xBF"
                     "Fl\xFCgel\n",
                     1, Cells{"Fl\u00FCgel"}},
        // One line that is no UTF-8 makes the whole file Windows-1252.
        EncodingCase{"WholeFileOneWay", "\xC3\xBC\nFl\xFCgel\n", 2,
                     Cells{"\u00C3\u00BC", "Fl\u00FCgel"}},
        EncodingCase{"OverlongFormIsNoUtf8", "\xC0\xAF\n", 1, Cells{"\u00C0\u00AF"}},
        EncodingCase{"SurrogateIsNoUtf8", "\xED\xA0\x80\n", 1, Cells{"\u00ED\u00A0\u20AC"}},
        EncodingCase{"BeyondU10FFFFIsNoUtf8", "\xF4\x90\x80\x80\n", 1,
                     Cells{"\u00F4\u0090\u20AC\u20AC"}},
        EncodingCase{"CharacterCutByALineEnd", "A\xC3\r\nB\n", 2, Cells{"A\u00C3", "B"}},
        EncodingCase{"UndefinedBytesAreControlCharacters", "\x81\x8D\x8F\x90\x9D\n", 1,
                     Cells{"\u0081\u008D\u008F\u0090\u009D"}},
        // A line is kept to 4096 bytes; the cut through the last character changes nothing.
        EncodingCase{"Utf8LineCutInsideACharacter", kLongRun + "\xC3\xBC\xC3\xBC\nFl\xC3\xBCgel\n",
                     3, Cells{kLongRun, "Fl\u00FCgel", ""}},
        EncodingCase{"Windows1252LineCut", kLongRun + "\xFC\xFC\n", 1, Cells{kLongRun + "\u00FC"}},
        // Only the bytes that become captions decide.
        EncodingCase{"BytesAfterTheNulDoNotCount", "Fl\xC3\xBCgel\0\xFC\n"s, 2,
                     Cells{"Fl\u00FCgel", ""}},
        EncodingCase{"DroppedLinesDoNotCount", "Fl\xC3\xBCgel\n\xFC\n", 1, Cells{"Fl\u00FCgel"}}),
    [](const auto& info) { return std::string(info.param.name); });

// glibc's converter is an independent account of the code page for its 251 defined bytes.
std::string byIconv(unsigned char byte) {
    // Opened anew for each byte; the cast -1 is iconv_open's failure value.
    iconv_t converter = iconv_open("UTF-8", "WINDOWS-1252");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "no Windows-1252 converter, errno " << errno;
        return {};
    }
    char in[1] = {static_cast<char>(byte)};
    // Eight bytes hold any single character in UTF-8, which takes at most four.
    char out[8] = {};
    char* inAt = in;
    char* outAt = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const std::size_t result = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(converter);
    // iconv fails on the bytes the code page leaves undefined, and the reader never gives
    // "undefined" as its text.
    return result == static_cast<std::size_t>(-1) ? "undefined" : std::string(out, outAt);
}

TEST(Windows1252Test, EveryByteIsOneCharacter) {
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        const std::string decoded = dmg::windows1252ToUtf8(std::string(1, static_cast<char>(b)));
        // In UTF-8 the characters from 0x80 to 0xBF are written as 0xC2 followed by the same byte.
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            // As Windows reads them: the C1 control character of the same number.
            EXPECT_EQ(decoded, (std::string{'\xC2', static_cast<char>(b)})) << byte;
        } else {
            // The other 251 bytes must match iconv.
            EXPECT_EQ(decoded, byIconv(b)) << byte;
        }
    }
}

// length counts the bytes of whole valid characters from the start; cutShort tells that the scan
// stopped because the input ended inside a character, not at a bad byte.
struct ScanCase {
    const char* name;
    std::string bytes;
    std::size_t length;
    bool cutShort;
};

class Utf8PrefixTest : public testing::TestWithParam<ScanCase> {};

TEST_P(Utf8PrefixTest, CountsWholeCharactersAndTellsACutFromABadByte) {
    const dmg::Utf8Prefix prefix = dmg::validUtf8Prefix(GetParam().bytes);
    EXPECT_EQ(prefix.length, GetParam().length);
    EXPECT_EQ(prefix.cutShort, GetParam().cutShort);
}

// "ab\xF0" ends just after a lead byte: length 2, cut short. "\xE2\x28" has a lead byte followed
// by a byte that cannot continue it: length 0, not cut short.
INSTANTIATE_TEST_SUITE_P(Boundaries, Utf8PrefixTest,
                         testing::Values(ScanCase{"Ascii", "abc", 3, false},
                                         ScanCase{"LowestTwoByte", "\xC2\x80", 2, false},
                                         ScanCase{"C1IsOverlong", "a\xC1\xBF", 1, false},
                                         ScanCase{"LowestThreeByte", "\xE0\xA0\x80", 3, false},
                                         ScanCase{"ThreeByteOverlong", "\xE0\x9F\xBF", 0, false},
                                         ScanCase{"LastBeforeSurrogates", "\xED\x9F\xBF", 3, false},
                                         ScanCase{"FirstAfterSurrogates", "\xEE\x80\x80", 3, false},
                                         ScanCase{"FourByteOverlong", "\xF0\x8F\xBF\xBF", 0, false},
                                         ScanCase{"HighestCodePoint", "\xF4\x8F\xBF\xBF", 4, false},
                                         ScanCase{"F5NeverLeads", "\xF5\x80\x80\x80", 0, false},
                                         ScanCase{"LoneContinuation", "a\x80", 1, false},
                                         ScanCase{"CutAfterTheLead", "ab\xF0", 2, true},
                                         ScanCase{"CutAfterThreeOfFour", "\xF0\x9F\x9B", 0, true},
                                         ScanCase{"BadByteBeforeTheEnd", "\xE2\x28", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The mark is held back while the bytes arrive one by one, and given back when it proves to be
// text.
Cells placedByteByByte(const std::string& text, std::size_t cellCount) {
    // One byte per feed, so a mark arrives over three calls and the placer must wait before it
    // knows.
    dmg::CaptionPlacer placer(cellCount);
    for (const char byte : text) {
        placer.feed(std::string_view(&byte, 1));
    }
    return placer.finish();
}

TEST(ByteOrderMarkTest, SkippedOnlyWhenWholeAndAtTheStart) {
    // A whole mark at the start is dropped; two of its bytes followed by text, two at the end of
    // input, or one followed by a line end come back as text; a mark after the first line, or a
    // second mark right after the first, is kept.
    EXPECT_EQ(placedByteByByte("\xEF\xBB\xBF\nA\n", 2), (Cells{"A", ""}));
    EXPECT_EQ(placedByteByByte("\xEF\xBBX\n", 1), (Cells{"\xEF\xBBX"}));
    EXPECT_EQ(placedByteByByte("\xEF\xBB", 1), (Cells{"\xEF\xBB"}));
    EXPECT_EQ(placedByteByByte("\xEF\n", 1), (Cells{"\xEF"}));
    EXPECT_EQ(placedByteByByte("A\n\xEF\xBB\xBF"
                               "B\n",
                               2),
              (Cells{"A",
                     "\xEF\xBB\xBF"
                     "B"}));
    EXPECT_EQ(placedByteByByte("\xEF\xBB\xBF\xEF\xBB\xBF\n", 1), (Cells{"\xEF\xBB\xBF"}));
}

}  // namespace
}  // namespace dmg::test
