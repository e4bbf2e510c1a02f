// The caption reader's failures at each call of the file layer.
#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/ErrorText.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"
#include "text/CaptionFile.h"

namespace dmg::test {
namespace {

// Each test reads one caption file through a FaultyFileSystem that splits or fails a chosen
// file-layer step, then checks the cells or the error text.
class CaptionFileLayerTest : public testing::Test {
  protected:
    // The file mixes CRLF, LF and an empty line; with four cells asked for, expected shows the
    // empty line skipped and a fourth empty cell.
    CaptionFileLayerTest() { folder.write("captions.txt", "first\r\nsecond\n\nthird\n"); }

    std::string path() const { return folder.path("captions.txt"); }

    TempFolder folder;
    FaultyFileSystem files;
    const std::vector<std::string> expected{"first", "second", "third", ""};
};

TEST_F(CaptionFileLayerTest, ShortAndInterruptedReadsGiveTheSameCells) {
    // Two-byte reads split "first\r\n" as "fi", "rs", "t\r", "\n" and so on, so a CR and its LF
    // arrive in different reads.
    files.readInChunks(2);
    EXPECT_EQ(readCaptionCells(files, path(), 4), expected);
    // A count of zero open descriptors shows the reader closed the file it opened.
    EXPECT_EQ(files.openDescriptors(), 0u);
}

TEST_F(CaptionFileLayerTest, AFailedOpenCannotOpenTheFile) {
    files.failAt(Step::OpenForReading, EACCES);
    EXPECT_EQ(errorText([&] { readCaptionCells(files, path(), 4); }), "Cannot open file " + path());
}

TEST_F(CaptionFileLayerTest, AFailedReadIsAnIoErrorAndClosesTheFile) {
    files.failAt(Step::Read, EIO);
    // The message carries the errno number, which is 5 for EIO here.
    EXPECT_EQ(errorText([&] { readCaptionCells(files, path(), 4); }), "I/O error 5");
    EXPECT_EQ(files.openDescriptors(), 0u);
}

// The captions were read whole: a failed close loses nothing of them.
TEST_F(CaptionFileLayerTest, AFailedCloseKeepsTheCellsRead) {
    files.failAt(Step::Close, EIO);
    // The close is failed after a whole successful read, so all four cells still come back.
    EXPECT_EQ(readCaptionCells(files, path(), 4), expected);
    EXPECT_EQ(files.openDescriptors(), 0u);
}

}  // namespace
}  // namespace dmg::test
