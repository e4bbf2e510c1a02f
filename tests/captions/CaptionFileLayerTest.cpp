// The caption reader through the file layer: its failures at each call, and how much of a huge
// file it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "captions/CaptionFile.h"
#include "data/PosixFileSystem.h"
#include "tests/support/ErrorText.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

class CaptionFileLayerTest : public testing::Test {
  protected:
    CaptionFileLayerTest() { folder.write("captions.txt", "first\r\nsecond\n\nthird\n"); }

    std::string path() const { return folder.path("captions.txt"); }

    TempFolder folder;
    FaultyFileSystem files;
    const std::vector<std::string> expected{"first", "second", "third", ""};
};

TEST_F(CaptionFileLayerTest, ShortAndInterruptedReadsGiveTheSameCells) {
    files.readInChunks(2);
    EXPECT_EQ(readCaptionCells(files, path(), 4), expected);
    EXPECT_EQ(files.openDescriptors(), 0u);
}

TEST_F(CaptionFileLayerTest, AFailedOpenCannotOpenTheFile) {
    files.failAt(FileCall::OpenForReading, EACCES);
    EXPECT_EQ(errorText([&] { readCaptionCells(files, path(), 4); }), "Cannot open file " + path());
}

TEST_F(CaptionFileLayerTest, AFailedReadIsAnIoErrorAndClosesTheFile) {
    files.failAt(FileCall::Read, EIO);
    EXPECT_EQ(errorText([&] { readCaptionCells(files, path(), 4); }), "I/O error 5");
    EXPECT_EQ(files.openDescriptors(), 0u);
}

// The captions were read whole: a failed close loses nothing of them.
TEST_F(CaptionFileLayerTest, AFailedCloseKeepsTheCellsRead) {
    files.failAt(FileCall::Close, EIO);
    EXPECT_EQ(readCaptionCells(files, path(), 4), expected);
    EXPECT_EQ(files.openDescriptors(), 0u);
}

// A caption file that exists only as a rule: a start, a filler byte repeated up to a length no
// test folder could hold, and an end. It counts what the reader asks of it.
class GeneratedCaptionFile : public PosixFileSystem {
  public:
    GeneratedCaptionFile(std::string start, char filler, std::uint64_t fillerLength,
                         std::string end)
        : start_(std::move(start)),
          filler_(filler),
          fillerEnd_(start_.size() + fillerLength),
          end_(std::move(end)) {}

    std::uint64_t size() const { return fillerEnd_ + end_.size(); }
    std::uint64_t bytesRead() const { return offset_; }
    std::size_t largestRead() const { return largestRead_; }

    bool isExistingFile(const std::string&) override { return true; }
    FileResult openForReading(const std::string&) override { return {kDescriptor, 0}; }
    int close(int) override { return 0; }

    // Reads go on from where the last one stopped: a reader that went back would read a byte twice
    // and show in bytesRead.
    FileResult read(int, std::span<std::uint8_t> buffer) override {
        largestRead_ = std::max(largestRead_, buffer.size());
        const std::uint64_t count = std::min<std::uint64_t>(buffer.size(), size() - offset_);
        for (std::uint64_t i = 0; i < count; ++i) {
            buffer[i] = static_cast<std::uint8_t>(byteAt(offset_ + i));
        }
        offset_ += count;
        return {static_cast<std::int64_t>(count), 0};
    }

  private:
    static constexpr int kDescriptor = 1000;

    char byteAt(std::uint64_t at) const {
        if (at < start_.size()) {
            return start_[at];
        }
        return at < fillerEnd_ ? filler_ : end_[at - fillerEnd_];
    }

    std::string start_;
    char filler_;
    std::uint64_t fillerEnd_;
    std::string end_;
    std::uint64_t offset_ = 0;
    std::size_t largestRead_ = 0;
};

constexpr std::uint64_t k64MiB = 64 * 1024 * 1024;
constexpr std::uint64_t kGiB = 1024 * 1024 * 1024;
// The most the reader may ask for at once: a small buffer, whatever the file's size.
constexpr std::size_t kSmallBuffer = 64 * 1024;

struct HugeCaptionCase {
    const char* name;
    std::string start;
    char filler;
    std::uint64_t fillerLength;
    std::string end;
    std::size_t cellCount;
    std::vector<std::string> cells;
    std::uint64_t bytesNeeded;  // the bytes up to where no further byte can change the cells
};

void PrintTo(const HugeCaptionCase& param, std::ostream* out) {
    *out << param.name;
}

class HugeCaptionFile : public testing::TestWithParam<HugeCaptionCase> {};

// The reader reads on only while a byte can still change the cells, each byte once, through a
// small buffer, and keeps at most 4096 bytes of a line.
TEST_P(HugeCaptionFile, IsReadOnlyAsFarAsItCanChangeTheCells) {
    const HugeCaptionCase& c = GetParam();
    GeneratedCaptionFile file(c.start, c.filler, c.fillerLength, c.end);
    EXPECT_EQ(readCaptionCells(file, "generated.txt", c.cellCount), c.cells);
    EXPECT_GE(file.bytesRead(), c.bytesNeeded);
    EXPECT_LE(file.bytesRead(), std::min(c.bytesNeeded + kSmallBuffer, file.size()));
    EXPECT_LE(file.largestRead(), kSmallBuffer);
}

const std::string kLongest(4096, 'x');

INSTANTIATE_TEST_SUITE_P(
    Table, HugeCaptionFile,
    testing::Values(
        // The last empty cell takes the line under way, and its first 4096 bytes are all it keeps.
        HugeCaptionCase{
            "FullLineForTheLastCell", "first\n", 'x', kGiB, "", 2, {"first", kLongest}, 6 + 4096},
        HugeCaptionCase{"FullLineForTheOnlyCell", "", 'x', kGiB, "\nnext", 1, {kLongest}, 4096},
        HugeCaptionCase{"EveryCellFilled", "a\nb\n", 'x', kGiB, "", 2, {"a", "b"}, 4},
        HugeCaptionCase{"NulAfterALongLine",
                        "",
                        'x',
                        k64MiB,
                        std::string(1, '\0') + "b",
                        3,
                        {kLongest, "", ""},
                        k64MiB + 1},
        // A line end further on would let a caption into the next cell: every byte is read.
        HugeCaptionCase{"LongLineThenACaption",
                        "",
                        'x',
                        k64MiB,
                        "\nnext\n",
                        3,
                        {kLongest, "next", ""},
                        k64MiB + 6},
        HugeCaptionCase{
            "EmptyLinesThenACaption", "", '\n', k64MiB, "last", 2, {"last", ""}, k64MiB + 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dmg::test
