/*
 * Checks the scale command against DamageDocument::ScaleBlock: for a block of records and columns,
 * the tool's output must be byte for byte what the document makes of the same image. The
 * parameterised test scales two files in place; the others write into -o, show that files failing
 * by overflow, a wrong length, a signalling NaN or absence are reported and left as they were
 * while the rest are still scaled, and that a failure with -o writes no out file.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ToolRun.h"
#include "data/DamageDocument.h"

namespace dmg::test {
namespace {

// In-use and unused records alternate; the scalable fields hold values whose products round.
DamageImage ScalableImage() {
    // Starts from VariedImage, then overwrites every record's in-use byte and four columns.
    DamageImage image = VariedImage();
    for (int n = 1; n <= kRecordCount; ++n) {
        DamageRecord record = image.record(n);
        // Records 3, 6, ..., 30 get 2; all others get 1.
        record.setByte(Field::inUse, n % 3 == 0 ? 2 : 1);
        record.setSingle(Field::col13, 5.1f * static_cast<float>(n));
        record.setSingle(Field::col14, -3.0f / static_cast<float>(n));
        // 1e-40 is below the smallest normal float, so column 16 holds subnormal values.
        record.setSingle(Field::col16, 1e-40f * static_cast<float>(n));
        // Near 12346 floats lie about 0.001 apart, so scaled values must be rounded to one.
        record.setSingle(Field::col18, 12345.678f + static_cast<float>(n));
    }
    return image;
}

DamageImage ScaledByDocument(const DamageImage& image, int top, int bottom, int left, int right,
                             int percent) {
    // The input replaces the document's working image; the rectangle is left, top, right, bottom,
    // i.e. columns before records.
    DamageDocument document;
    document.working() = image;
    document.ScaleBlock({left, top, right, bottom}, percent);
    return document.working();
}

struct BlockCase {
    const char* records;
    const char* columns;
    const char* percent;
    // top and bottom bound the records, left and right the columns; the strings are what the
    // command line gets, the ints what ScaleBlock gets for the same block.
    int top, bottom, left, right, percentValue;
};

// Test names in listings show the block, not the bytes of the case.
void PrintTo(const BlockCase& block, std::ostream* out) {
    *out << block.records << " x " << block.columns << " at " << block.percent << " %";
}

class ScaleMatchesScaleBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ScaleMatchesScaleBlock, InPlace) {
    const BlockCase& block = GetParam();
    TempFolder dir;
    const DamageImage image = ScalableImage();
    const std::vector<std::string> files{"01damage.dat", "02damage.dat"};
    for (const std::string& file : files) {
        dir.write(file, image.bytes);
    }
    const ToolResult result =
        RunTool({"scale", "--records", block.records, "--columns", block.columns, "--percent",
                 block.percent, dir.path(files[0]), dir.path(files[1])});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    const DamageImage expected = ScaledByDocument(image, block.top, block.bottom, block.left,
                                                  block.right, block.percentValue);
    // Without this, a block that changes nothing would pass by leaving the files as they were.
    ASSERT_NE(expected, image) << "the block must change something";
    for (const std::string& file : files) {
        EXPECT_EQ(dir.read(file), bytesOf(expected)) << file;
    }
}

// A single number such as "4" is a range of one, so {"4", "14"} maps to records 4 to 4 and columns
// 14 to 14.
INSTANTIATE_TEST_SUITE_P(Table, ScaleMatchesScaleBlock,
                         ::testing::Values(BlockCase{"1-30", "1-22", "53", 1, 30, 1, 22, 53},
                                           BlockCase{"5-7", "10-16", "200", 5, 7, 10, 16, 200},
                                           BlockCase{"4", "14", "1", 4, 4, 14, 14, 1},
                                           BlockCase{"29-30", "18-22", "400", 29, 30, 18, 22, 400},
                                           BlockCase{"1-30", "13", "10", 1, 30, 13, 13, 10}),
                         [](const auto& info) {
                             // E.g. the second case is named Records5_7Columns10_16Percent200; '-'
                             // is replaced because gtest names take only letters, digits and
                             // underscores.
                             std::string name = std::string("Records") + info.param.records +
                                                "Columns" + info.param.columns + "Percent" +
                                                info.param.percent;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(ScaleCommand, WritesOneFileIntoOutAndLeavesItUntouched) {
    TempFolder dir;
    const DamageImage image = ScalableImage();
    dir.write("in.dat", image.bytes);
    // The --option=value form, where the table uses separate arguments.
    const ToolResult result = RunTool({"scale", "--records=2-9", "--columns=13-18", "--percent=75",
                                       dir.path("in.dat"), "-o", dir.path("out.dat")});
    EXPECT_EQ(result.status, 0) << result.err;
    // With -o the input file is left unchanged.
    EXPECT_EQ(dir.read("in.dat"), bytesOf(image));
    EXPECT_EQ(dir.read("out.dat"), bytesOf(ScaledByDocument(image, 2, 9, 13, 18, 75)));
}

TEST(ScaleCommand, AFailingFileStaysByteIdenticalWhileTheOthersGoOn) {
    TempFolder dir;
    const DamageImage image = ScalableImage();
    DamageImage overflowing = image;
    // 1e38 at 400 % is 4e38, beyond the largest float of about 3.4e38, so record 4's col13
    // overflows.
    overflowing.record(4).setSingle(Field::col13, 1e38f);
    DamageImage signalling = image;
    // Outside the columns scaled, yet read when the record's fields are handled.
    signalling.record(2).setSingleBits(Field::col18, kSignallingNan);
    const std::string good1 = dir.path("good1.dat"), overflow = dir.path("overflow.dat"),
                      shortFile = dir.path("short.dat"), snan = dir.path("snan.dat"),
                      missing = dir.path("missing.dat"), good2 = dir.path("good2.dat");
    dir.write("good1.dat", image.bytes);
    dir.write("overflow.dat", overflowing.bytes);
    Bytes shortBytes = bytesOf(image);
    // One byte short: 2109 instead of 2110.
    shortBytes.pop_back();
    dir.write("short.dat", shortBytes);
    dir.write("snan.dat", signalling.bytes);
    dir.write("good2.dat", image.bytes);

    const ToolResult result =
        RunTool({"scale", "--records", "1-30", "--columns", "13-16", "--percent", "400", good1,
                 overflow, shortFile, snan, missing, good2});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // One line per failing file in argument order, each with its own reason; any failure makes the
    // status 1.
    EXPECT_EQ(result.err, "dmgtool: " + overflow + ": Floating point overflow\n" +
                              "dmgtool: " + shortFile +
                              ": 2109 bytes long, not the 2110 of a damage file; left as it is\n" +
                              "dmgtool: " + snan + ": Invalid floating point operation\n" +
                              "dmgtool: " + missing + " does not exist\n");
    const Bytes scaled = bytesOf(ScaledByDocument(image, 1, 30, 13, 16, 400));
    EXPECT_EQ(dir.read("good1.dat"), scaled);
    EXPECT_EQ(dir.read("good2.dat"), scaled);
    // Each failing file is left byte for byte as it was.
    EXPECT_EQ(dir.read("overflow.dat"), bytesOf(overflowing));
    EXPECT_EQ(dir.read("short.dat"), shortBytes);
    EXPECT_EQ(dir.read("snan.dat"), bytesOf(signalling));
    EXPECT_FALSE(dir.exists("missing.dat"));
}

TEST(ScaleCommand, AFailureWithOutLeavesNoOut) {
    TempFolder dir;
    DamageImage overflowing = ScalableImage();
    // At 101 % this becomes about -3.43e38, past the most negative float, so even a small increase
    // overflows.
    overflowing.record(1).setSingle(Field::col14, -3.4e38f);
    dir.write("in.dat", overflowing.bytes);
    const ToolResult result = RunTool({"scale", "--records", "1", "--columns", "14", "--percent",
                                       "101", dir.path("in.dat"), "-o", dir.path("out.dat")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "dmgtool: " + dir.path("in.dat") + ": Floating point overflow\n");
    // A failed scale writes no out file at all.
    EXPECT_FALSE(dir.exists("out.dat"));
}

}  // namespace
}  // namespace dmg::test
