/*
 * Checks the caption reader: the placement rule that turns text into a fixed number of cells, run
 * over strings in memory through placeCaptionLines, and readCaptionCells, which must place a
 * file's bytes the same way. Parameterised tables cover line counts, line ends and line contents.
 * The fixture makes a fresh temporary folder for each test, writes files into it (some of tens of
 * megabytes, built from repeated pieces) and removes it afterwards. The error tests expect a
 * dmg::Error whose message matches exactly, for paths that are missing, not regular files,
 * unreadable, or failing on read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "captions/CaptionFile.h"
#include "data/Error.h"
#include "tests/captions/PlacedCaptions.h"

namespace dmg::test {
namespace {

using Cells = std::vector<std::string>;
using namespace std::string_literals;

// Cell counts passed as cellCount: 31 for row captions, 23 for column captions.
constexpr std::size_t kRowCaptionCells = 31;
constexpr std::size_t kColumnCaptionCells = 23;

// "Caption 1" to "Caption count", each ending in CR LF.
std::string numberedLines(int count) {
    std::string text;
    // With count 2 the text is "Caption 1\r\nCaption 2\r\n"; a count of 0 or less gives an empty
    // string.
    for (int i = 1; i <= count; ++i) {
        text += "Caption " + std::to_string(i) + "\r\n";
    }
    return text;
}

// The numbered captions first, the rest of the cells empty.
Cells numberedCells(int count, std::size_t cellCount) {
    Cells cells(cellCount);
    // The loop also stops at cellCount, so captions beyond the last cell are left out, as the
    // reader drops lines past the last cell.
    for (int i = 1; i <= count && static_cast<std::size_t>(i) <= cellCount; ++i) {
        cells[static_cast<std::size_t>(i - 1)] = "Caption " + std::to_string(i);
    }
    return cells;
}

// One table row: label names the case in failure output, text is the input bytes, cellCount the
// cells asked for, and cells the expected result.
struct PlacementCase {
    const char* label;
    std::string text;
    std::size_t cellCount;
    Cells cells;
};

class PlaceCaptionLinesTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlaceCaptionLinesTest, FillsCellsInOrder) {
    const PlacementCase& c = GetParam();
    // The label is streamed so that a failing row can be told apart from the others in the same
    // suite.
    EXPECT_EQ(placeCaptionLines(c.text, c.cellCount), c.cells) << c.label;
}

// One line more than cells is dropped, fewer lines leave the remaining cells as empty strings,
// empty text empties every cell, and zero cells give an empty vector even when there are lines.
INSTANTIATE_TEST_SUITE_P(
    LineCounts, PlaceCaptionLinesTest,
    testing::Values(PlacementCase{"31 lines fill every row cell", numberedLines(31),
                                  kRowCaptionCells, numberedCells(31, kRowCaptionCells)},
                    PlacementCase{"a 32nd line is dropped", numberedLines(32), kRowCaptionCells,
                                  numberedCells(31, kRowCaptionCells)},
                    PlacementCase{"23 lines fill every column cell", numberedLines(23),
                                  kColumnCaptionCells, numberedCells(23, kColumnCaptionCells)},
                    PlacementCase{"10 lines leave the rest empty", numberedLines(10),
                                  kColumnCaptionCells, numberedCells(10, kColumnCaptionCells)},
                    PlacementCase{"an empty text empties every cell", "", kColumnCaptionCells,
                                  Cells(kColumnCaptionCells)},
                    PlacementCase{"no cells", numberedLines(3), 0, Cells{}}));

// CR, LF and CR LF each end a line, and a lone LF followed by CR counts as two ends with an empty
// line between them. Empty lines take no cell, and a last line without an end still takes one.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, PlaceCaptionLinesTest,
    testing::Values(PlacementCase{"CR LF", "A\r\nB\r\nC\r\n", 4, Cells{"A", "B", "C", ""}},
                    PlacementCase{"CR only", "A\rB\rC\r", 4, Cells{"A", "B", "C", ""}},
                    PlacementCase{"LF only", "A\nB\nC\n", 4, Cells{"A", "B", "C", ""}},
                    PlacementCase{"mixed", "A\rB\nC\r\nD", 4, Cells{"A", "B", "C", "D"}},
                    PlacementCase{"LF CR is two ends, never part of a caption", "A\n\rB\n\r", 3,
                                  Cells{"A", "B", ""}},
                    PlacementCase{"last line without a line end", "A\nB", 3, Cells{"A", "B", ""}},
                    PlacementCase{"empty lines take no cell", "\n\r\nA\n\n\r\rB\r\n\r\n", 3,
                                  Cells{"A", "B", ""}},
                    PlacementCase{"caption, empty line, caption", "First\n\nSecond\n", 3,
                                  Cells{"First", "Second", ""}}));

// Lines of blanks are kept untrimmed and bytes are stored undecoded. A NUL ends the whole text, so
// in "A\nB\0C\nD\n" only A and B are placed. The ""s literals keep the embedded NUL, which a plain
// char literal would cut at. A line is kept to its first 4096 bytes, and the rest up to its line
// end is dropped.
INSTANTIATE_TEST_SUITE_P(
    Contents, PlaceCaptionLinesTest,
    testing::Values(PlacementCase{"blank-only lines take a cell", "A\n   \n\t\nB", 5,
                                  Cells{"A", "   ", "\t", "B", ""}},
                    PlacementCase{"stored untrimmed", "  padded  \n", 2, Cells{"  padded  ", ""}},
                    PlacementCase{"bytes as they are", "\xC4rger\xFF\n\x80", 3,
                                  Cells{"\xC4rger\xFF", "\x80", ""}},
                    PlacementCase{"NUL ends the text inside a line", "A\nB\0C\nD\n"s, 4,
                                  Cells{"A", "B", "", ""}},
                    PlacementCase{"NUL at the start", "\0A\nB\n"s, 2, Cells{"", ""}},
                    PlacementCase{"over-long line kept to its first 4096 bytes",
                                  std::string(5000, 'x') + "\nB", 3,
                                  Cells{std::string(4096, 'x'), "B", ""}}));

class CaptionFileTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array; it
        // returns null on failure, and the ASSERT then stops the test.
        char pattern[] = "/tmp/dmg-captions-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    // This also removes the fifo and the file with mode 0, since removing an entry needs write
    // permission on the folder rather than on the file.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder_ / name).string();
        // Binary mode writes CR, LF and NUL bytes as they are; the temporary stream is closed, and
        // so flushed, at the end of the statement, before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // count copies of piece, written in pieces of about 1 MiB, then tail.
    std::string writeRepeated(const std::string& name, const std::string& piece, std::size_t count,
                              const std::string& tail) {
        // The piece must be 1 byte to 1 MiB long; the file holds count copies of it, followed by
        // tail.
        const std::string path = (folder_ / name).string();
        std::ofstream out(path, std::ios::binary);
        std::string block;
        // The block holds as many whole copies as fit in 1 MiB (1 << 20 bytes): 524288 copies of
        // "\r\n", 131072 of "Caption\n".
        for (std::size_t i = 0; i < (1 << 20) / piece.size(); ++i) {
            block += piece;
        }
        const std::size_t perBlock = block.size() / piece.size();
        // Each round writes a whole block, and the last round only the remaining copies. For
        // 25,000,000 copies of "\r\n" that is 47 full blocks and a final 358,464 copies.
        for (std::size_t written = 0; written < count; written += perBlock) {
            out.write(block.data(), static_cast<std::streamsize>(
                                        std::min(perBlock, count - written) * piece.size()));
        }
        out << tail;
        return path;
    }

    std::filesystem::path folder_;
};

// Expects the read to fail with exactly this message.
void expectError(const std::string& path, const std::string& message) {
    // Always reads with the row cell count. A return is a failure. Only dmg::Error is caught, so
    // any other exception escapes and gtest reports it.
    try {
        dmg::readCaptionCells(path, kRowCaptionCells);
        ADD_FAILURE() << "no error for " << path;
    } catch (const dmg::Error& error) {
        EXPECT_EQ(std::string(error.what()), message);
    }
}

TEST_F(CaptionFileTest, ReadsLikeThePlacementOfItsBytes) {
    // Mixes a leading empty line, 40 captions for 31 cells, and a NUL followed by more bytes. The
    // file's result must equal placement in memory, and the empty first line takes no cell, so
    // "Corner" lands in cell 0.
    const std::string text = "\r\nCorner\r\n" + numberedLines(40) + "\0tail"s;
    const std::string path = write("DM Row Headers.txt", text);
    EXPECT_EQ(dmg::readCaptionCells(path, kRowCaptionCells),
              placeCaptionLines(text, kRowCaptionCells));
    EXPECT_EQ(dmg::readCaptionCells(path, kRowCaptionCells)[0], "Corner");
}

TEST_F(CaptionFileTest, JoinsALineAcrossReadChunks) {
    // 65530 LF bytes put the start of "Across the chunk" at offset 65530, so the line spans offset
    // 65536; it must still come out whole.
    const std::string path = writeRepeated("chunks.txt", "\n", 65530, "Across the chunk\nNext");
    EXPECT_EQ(dmg::readCaptionCells(path, 3), (Cells{"Across the chunk", "Next", ""}));
}

TEST_F(CaptionFileTest, HugeFileOfEmptyLinesStillYieldsItsCaptions) {
    // Fifty million bytes of CR LF pairs, each one an empty line that takes no cell, so "Last"
    // still fills the first cell.
    const std::string path = writeRepeated("empty-lines.txt", "\r\n", 25'000'000, "Last\r\n");
    EXPECT_EQ(dmg::readCaptionCells(path, 2), (Cells{"Last", ""}));
}

TEST_F(CaptionFileTest, HugeSingleLineIsCut) {
    // One 50,000,000-byte line is kept to its first 4096 bytes, and the rest is dropped up to its
    // LF, so "Second" lands in the next cell.
    const std::string path = writeRepeated("one-line.txt", "x", 50'000'000, "\nSecond");
    EXPECT_EQ(dmg::readCaptionCells(path, 3), (Cells{std::string(4096, 'x'), "Second", ""}));
}

TEST_F(CaptionFileTest, HugeFileStopsOnceEveryCellIsFilled) {
    // Six million 8-byte lines (48 MB): the first 23 fill every column cell, and each cell reads
    // "Caption".
    const std::string path = writeRepeated("many-lines.txt", "Caption\n", 6'000'000, "");
    EXPECT_EQ(dmg::readCaptionCells(path, kColumnCaptionCells),
              Cells(kColumnCaptionCells, "Caption"));
}

TEST_F(CaptionFileTest, MissingFileNamesThePathAsPassed) {
    // The file is never created; the message must carry the path exactly as it was passed in.
    const std::string path = (folder_ / "DM Column Headers.txt").string();
    expectError(path, "Cannot open file " + path);
}

TEST_F(CaptionFileTest, FolderIsNoCaptionFile) {
    expectError(folder_.string(), "Cannot open file " + folder_.string());
}

// Opening a FIFO for reading blocks until a writer opens it, so this test would hang unless the
// reader refuses the path.
TEST_F(CaptionFileTest, FifoIsRefusedWithoutBlocking) {
    const std::string path = (folder_ / "fifo").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    expectError(path, "Cannot open file " + path);
}

TEST_F(CaptionFileTest, DeviceIsNoCaptionFile) {
    // /dev/zero is a character device whose reads never reach an end of file.
    expectError("/dev/zero", "Cannot open file /dev/zero");
}

TEST_F(CaptionFileTest, LinkToAFileIsRead) {
    const std::string target = write("target.txt", "A\nB\n");
    const std::string link = (folder_ / "link.txt").string();
    // The link is followed, and the target's lines are read as though the link path were the file.
    std::filesystem::create_symlink(target, link);
    EXPECT_EQ(dmg::readCaptionCells(link, 2), (Cells{"A", "B"}));
}

// The kernel lists it as a regular file, but reading its first page fails.
TEST_F(CaptionFileTest, ReadErrorAfterOpeningIsReported) {
    // The message differs from the open failure, so a failure after a successful open is reported
    // in its own words.
    expectError("/proc/self/mem", "I/O error 5");
}

TEST_F(CaptionFileTest, UnreadableFileCannotBeOpened) {
    // Root is not held back by permission bits, so mode 0 would not stop the read.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const std::string path = write("locked.txt", "A\n");
    // Mode 0 clears every permission bit, so opening the file as a non-root user fails.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    expectError(path, "Cannot open file " + path);
}

}  // namespace
}  // namespace dmg::test
