/*
 * Exercises dump and import as a pair. Dump prints a damage file as CSV or JSON, and import writes
 * the values of a CSV over a base image into an output file. The fixture writes an image holding
 * every special float kind, and a base that shares only its header. A CSV round trip must
 * therefore rebuild every record from the text alone. Other tests check the exact text of values,
 * the JSON layout, columns in any order with omitted fields taken from the base, and that an
 * existing output is replaced.
 */
#include <gtest/gtest.h>

#include "ToolRun.h"

namespace dmg::test {
namespace {

// Every value kind that a text form could lose, signalling NaNs included.
DamageImage ImageOfEveryValueKind() {
    DamageImage image = VariedImage();
    // Record 2 carries every kind, and the CSV and JSON tests below look for these values at
    // record 2.
    DamageRecord record = image.record(2);
    record.setSingleBits(Field::corner1X, kSignallingNan);
    record.setSingleBits(Field::corner1Y, kNegativeSignallingNan);
    record.setSingleBits(Field::corner1Z, kQuietNan);
    record.setSingleBits(Field::corner2X, kNegativeQuietNan);
    record.setSingleBits(Field::corner2Y, kPlusInfinity);
    record.setSingleBits(Field::corner2Z, kMinusInfinity);
    record.setSingleBits(Field::pointX, kNegativeZero);
    record.setSingleBits(Field::pointY, kSmallestDenormal);
    record.setSingleBits(Field::pointZ, kLargestNegativeDenormal);
    return image;
}

// The same header, every record zero: whatever import writes into the records came from the CSV.
DamageImage HeaderOnly(const DamageImage& image) {
    DamageImage base;
    // The header lies at the start of the bytes, so copying it there leaves every record as the
    // default image holds it.
    std::copy(image.header().begin(), image.header().end(), base.bytes.begin());
    return base;
}

std::string LineOfRecord(const std::string& csv, int n) {
    std::size_t start = 0;
    for (int line = 0; line < n; ++line) {
        start = csv.find('\n', start) + 1;
    }
    return csv.substr(start, csv.find('\n', start) - start);
}

class DumpImport : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.write("01damage.dat", image_.bytes);
        dir_.write("base.dat", HeaderOnly(image_).bytes);
    }

    const DamageImage image_ = ImageOfEveryValueKind();
    TempFolder dir_;
    const std::string original_ = dir_.path("01damage.dat");
    const std::string base_ = dir_.path("base.dat");
    const std::string csv_ = dir_.path("dump.csv");
    const std::string out_ = dir_.path("out.dat");
};

TEST_F(DumpImport, CsvRoundTripGivesBackTheSameBytes) {
    const ToolResult dump = RunTool({"dump", original_});
    ASSERT_EQ(dump.status, 0) << dump.err;
    dir_.write("dump.csv", dump.out);
    const ToolResult import = RunTool({"import", "--base", base_, csv_, "-o", out_});
    ASSERT_EQ(import.status, 0) << import.err;
    EXPECT_EQ(import.out + import.err, "");
    EXPECT_EQ(dir_.read("out.dat"), bytesOf(image_));
}

TEST_F(DumpImport, CsvHasTheHeaderRowAndTheExactTextOfEachValue) {
    const std::string csv = RunTool({"dump", "--format", "csv", original_}).out;
    EXPECT_EQ(LineOfRecord(csv, 0),
              "record,inUse,col2,col3,corner1X,corner1Y,corner1Z,corner2X,corner2Y,corner2Z,pointX,"
              "pointY,pointZ,col13,col14,col15,col16,col17,col18,col19,col20,col21,col22");
    EXPECT_TRUE(LineOfRecord(csv, 2).starts_with(
        "2,200,255,0,nan:0x7f800001,nan:0xff912345,nan:0x7fc12345,nan:0xffc00000,inf,-inf,-0,"
        "1e-45,-1.1754942e-38,"))
        << LineOfRecord(csv, 2);
    // One header row plus 30 record lines, each ending in a newline.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 31);
}

TEST_F(DumpImport, JsonHoldsTheHeaderInHexAndNonFiniteSinglesAsStrings) {
    const ToolResult dump = RunTool({"dump", "--format", "json", original_});
    ASSERT_EQ(dump.status, 0) << dump.err;
    std::string header;
    for (std::size_t i = 0; i < kHeaderSize; ++i) {
        static constexpr char kDigits[] = "0123456789abcdef";
        // Each header byte becomes two lowercase hex digits, the high nibble first: 0xA7 becomes
        // "a7".
        header += kDigits[image_.bytes[i] >> 4];
        header += kDigits[image_.bytes[i] & 0xF];
    }
    EXPECT_NE(dump.out.find("\"header\": \"" + header + "\""), std::string::npos);
    EXPECT_NE(
        dump.out.find("{\"record\": 2, \"inUse\": 200, \"col2\": 255, \"col3\": 0, \"corner1X\": "
                      "\"nan:0x7f800001\", \"corner1Y\": \"nan:0xff912345\", \"corner1Z\": "
                      "\"nan:0x7fc12345\", \"corner2X\": \"nan:0xffc00000\", \"corner2Y\": "
                      "\"inf\", \"corner2Z\": \"-inf\", \"pointX\": -0, \"pointY\": 1e-45, "
                      "\"pointZ\": -1.1754942e-38, "),
        std::string::npos)
        << dump.out;
    EXPECT_TRUE(dump.out.starts_with("{\n"));
    EXPECT_TRUE(dump.out.ends_with("}\n  ]\n}\n"));
    std::size_t records = 0;
    // ++at moves the search one past each match, so every record object is counted once; 30 are
    // expected, one per record.
    for (std::size_t at = 0; (at = dump.out.find("{\"record\": ", at)) != std::string::npos; ++at) {
        ++records;
    }
    EXPECT_EQ(records, 30u);
}

TEST_F(DumpImport, ColumnsInAnyOrderAndOmittedFieldsComeFromTheBase) {
    // CR LF line ends, a blank line and a column order unlike the dump's are all accepted. The
    // long decimal is read back as the same single as 0.1f.
    dir_.write("dump.csv",
               "col13,record,col2\r\n-0.5,7,9\r\n\r\n0.100000001490116119384765625,30,255\r\n");
    // The base here is the full original image, so every field the CSV leaves out keeps the
    // original's value.
    const ToolResult import = RunTool({"import", "--base", original_, csv_, "-o", out_});
    ASSERT_EQ(import.status, 0) << import.err;
    DamageImage expected = image_;
    expected.record(7).setSingle(Field::col13, -0.5f);
    expected.record(7).setByte(Field::col2, 9);
    expected.record(30).setSingle(Field::col13, 0.1f);
    expected.record(30).setByte(Field::col2, 255);
    EXPECT_EQ(dir_.read("out.dat"), bytesOf(expected));
}

TEST_F(DumpImport, ReplacesAnExistingOutput) {
    // The shorter, unrelated old contents are replaced wholly, since the output must equal the
    // expected image byte for byte.
    dir_.write("out.dat", "old contents");
    dir_.write("dump.csv", "record,inUse\n3,1\n");
    ASSERT_EQ(RunTool({"import", "--base", base_, csv_, "-o", out_}).status, 0);
    DamageImage expected = HeaderOnly(image_);
    expected.record(3).setByte(Field::inUse, 1);
    EXPECT_EQ(dir_.read("out.dat"), bytesOf(expected));
}

}  // namespace
}  // namespace dmg::test
