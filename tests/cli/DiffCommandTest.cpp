/*
 * Runs the diff command on two damage files in a temporary folder and checks its exit status and
 * output. Matching images give status 0 and print nothing. Differing images give status 1, with
 * one line per differing field in the dump's text and the header reported once as a whole. A file
 * that cannot be read gives status 2, named on standard error. The fixture writes a.dat before
 * each test, and each test writes its own b.dat.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "ToolRun.h"

namespace dmg::test {
namespace {

class DiffCommand : public ::testing::Test {
  protected:
    void SetUp() override { dir_.write("a.dat", image_.bytes); }

    const DamageImage image_ = VariedImage();
    TempFolder dir_;
    // These paths are built from dir_, which is declared before them and so constructed first;
    // b.dat exists only once a test writes it.
    const std::string a_ = dir_.path("a.dat");
    const std::string b_ = dir_.path("b.dat");
};

TEST_F(DiffCommand, EqualFilesPrintNothingAndExit0) {
    Bytes longer = bytesOf(image_);
    const std::string_view tail = "bytes after the image are never read";
    // Bytes past the image's length are appended, and the files still count as equal, so only the
    // image's own span is compared.
    longer.insert(longer.end(), tail.begin(), tail.end());
    dir_.write("b.dat", longer);
    const ToolResult result = RunTool({"diff", a_, b_});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out + result.err, "");
}

TEST_F(DiffCommand, PrintsEachDifferingFieldWithTheDumpTextsAndExits1) {
    DamageImage a = image_;
    a.record(1).setByte(Field::col2, 3);
    a.record(1).setSingle(Field::corner1X, 1.25f);
    a.record(17).setSingleBits(Field::col19, 0);
    a.record(30).setSingleBits(Field::col21, kSmallestDenormal);
    a.record(30).setByte(Field::col22, 200);
    DamageImage b = a;
    // Flipping one bit here yields the single line "header differs", not one line per byte.
    b.bytes[99] ^= 1;
    b.record(1).setByte(Field::col2, 77);
    b.record(1).setSingle(Field::corner1X, 2.5f);
    // 0 and -0 are equal as floats, yet this pair is reported, so the comparison does not go by
    // float value alone.
    b.record(17).setSingleBits(Field::col19, kNegativeZero);
    b.record(30).setSingleBits(Field::col21, kSignallingNan);
    b.record(30).setByte(Field::col22, 255);
    dir_.write("a.dat", a.bytes);
    dir_.write("b.dat", b.bytes);

    const ToolResult result = RunTool({"diff", a_, b_});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "header differs\n"
              "record 1 col2: 3 -> 77\n"
              "record 1 corner1X: 1.25 -> 2.5\n"
              "record 17 col19: 0 -> -0\n"
              "record 30 col21: 1e-45 -> nan:0x7f800001\n"
              "record 30 col22: 200 -> 255\n");
}

TEST_F(DiffCommand, AnUnreadableFileIsNamedAndExits2) {
    // Zero bytes, too few for an image: diff stops reading at the end of the file and names b.dat,
    // not a.dat.
    dir_.write("b.dat", std::string(2109, '\0'));
    ToolResult result = RunTool({"diff", a_, b_});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "dmgtool: " + b_ + ": Read beyond end of file\n");

    result = RunTool({"diff", dir_.path("missing.dat"), a_});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "dmgtool: " + dir_.path("missing.dat") + " does not exist\n");
}

}  // namespace
}  // namespace dmg::test
