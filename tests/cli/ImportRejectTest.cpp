/*
 * Checks that the import command turns each kind of malformed CSV into one stderr line naming the
 * CSV, the line and often the column, with status 1, and that it never creates or changes the
 * output file. It also covers the size limit at exactly the limit and one byte over, three leading
 * bytes before the header, and missing or short input files. ImportRejects runs once per
 * RejectCase: SetUp writes a fresh base image and the case's CSV into a temporary folder, and each
 * test compares stderr against the case's message prefixed with the CSV's path.
 */
#include <gtest/gtest.h>

#include "ToolRun.h"
#include "cli/ImportCommand.h"

namespace dmg::test {
namespace {

using cli::kCsvSizeLimit;

// One malformed CSV and the error text it must produce. The name becomes the gtest parameter name
// through the lambda at the end of the instantiation, so it has to be a unique identifier.
struct RejectCase {
    const char* name;
    const char* csv;
    const char* message;  // after "dmgtool: CSV: "
};

// Test names in listings show the case's name, not its bytes.
void PrintTo(const RejectCase& param, std::ostream* out) {
    *out << param.name;
}

class ImportRejects : public ::testing::TestWithParam<RejectCase> {
  protected:
    // Runs before each test, so both tests in the suite start from the same base and CSV files.
    void SetUp() override {
        dir_.write("base.dat", VariedImage().bytes);
        dir_.write("values.csv", GetParam().csv);
    }

    // Arguments are the base, then the CSV, then the output path, matching the form the
    // ImportInput tests use.
    ToolResult runImport() const { return RunTool({"import", "--base", base_, csv_, "-o", out_}); }
    std::string expectedError() const {
        return "dmgtool: " + csv_ + ": " + GetParam().message + "\n";
    }

    // dir_ has to stay declared before the path members, because they call dir_.path() and members
    // are initialised in declaration order.
    TempFolder dir_;
    const std::string base_ = dir_.path("base.dat");
    const std::string csv_ = dir_.path("values.csv");
    const std::string out_ = dir_.path("out.dat");
};

TEST_P(ImportRejects, NamesTheLineAndColumnAndWritesNothing) {
    const ToolResult result = runImport();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, expectedError());
    // The output must not be created at all, not even as an empty file.
    EXPECT_FALSE(dir_.exists("out.dat"));
}

TEST_P(ImportRejects, LeavesAnExistingOutputUntouched) {
    // The existing output shows that a rejected CSV is found before anything is written, because
    // the old text must survive byte for byte.
    dir_.write("out.dat", "the old output");
    EXPECT_EQ(runImport().err, expectedError());
    EXPECT_EQ(dir_.readText("out.dat"), "the old output");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImportRejects,
    ::testing::Values(
        RejectCase{"Byte256", "record,col2\n1,5\n2,256\n",
                   "line 3, column col2: \"256\" is outside 0 to 255"},
        RejectCase{"ByteMinus1", "record,col2\n2,-1\n",
                   "line 2, column col2: \"-1\" is outside 0 to 255"},
        RejectCase{"ByteNotANumber", "record,col15\n4,abc\n",
                   "line 2, column col15: \"abc\" is not a whole number"},
        RejectCase{"SingleNotANumber", "record,corner1X\n4,abc\n",
                   "line 2, column corner1X: \"abc\" is not a number"},
        RejectCase{"Record0", "record,col2\n0,1\n",
                   "line 2, column record: \"0\" is outside 1 to 30"},
        RejectCase{"Record31", "record,col2\n31,1\n",
                   "line 2, column record: \"31\" is outside 1 to 30"},
        RejectCase{"DuplicateRecord", "record,col2\n5,1\n6,1\n5,2\n",
                   "line 4, column record: record 5 appears twice (first on line 2)"},
        RejectCase{"UnknownColumn", "record,col2,colour\n5,1,2\n",
                   "line 1, column 3: unknown column name \"colour\""},
        RejectCase{"DuplicateColumn", "record,col2,col2\n5,1,2\n",
                   "line 1, column 3: column name \"col2\" appears twice"},
        RejectCase{"MissingRecordColumn", "inUse,col2\n1,1\n", "line 1: no \"record\" column"},
        RejectCase{"EmptyCell", "record,col2,col13\n5,,1\n", "line 2, column col2: empty cell"},
        RejectCase{"EmptyColumnName", "record,,col13\n", "line 1, column 2: empty column name"},
        RejectCase{"SingleOutOfRange", "record,col13\n5,1e39\n",
                   "line 2, column col13: \"1e39\" is outside the range of a single"},
        RejectCase{"NanFormOfANumber", "record,col13\n5,nan:0x3f800000\n",
                   "line 2, column col13: \"nan:0x3f800000\" is not the bit pattern of a NaN"},
        RejectCase{"QuotedCell", "record,col13\n5,\"1.5\"\n",
                   "line 2, column col13: quoted cells are not supported"},
        RejectCase{"TooManyCells", "record,col2\n5,1,2\n",
                   "line 2: 3 cells where the header row has 2"},
        RejectCase{"FaultAfterCrLf", "record,col2\r\n\r\n5,300\r\n",
                   "line 3, column col2: \"300\" is outside 0 to 255"},
        RejectCase{"EmptyFile", "", "line 1: no header row"},
        RejectCase{"LongCellIsCut",
                   "record,col13\n5,"
                   "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\n",
                   "line 2, column col13: \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is not a "
                   "number"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike ImportRejects, only the base is written here, so each test writes whatever CSV it needs.
class ImportInput : public ::testing::Test {
  protected:
    void SetUp() override { dir_.write("base.dat", VariedImage().bytes); }

    TempFolder dir_;
    const std::string base_ = dir_.path("base.dat");
    const std::string csv_ = dir_.path("values.csv");
    const std::string out_ = dir_.path("out.dat");
};

// Blank lines pad the text to the size wanted around one valid row.
std::string CsvOfSize(std::size_t size) {
    // These 16 bytes are one header and one row. The requested size must be at least 16, or the
    // subtraction below wraps around.
    const std::string rows = "record,col2\n5,7\n";
    // For example, CsvOfSize(20) gives the 16 bytes of rows followed by 4 newlines. The importer
    // skips blank lines, so only the size changes.
    return rows + std::string(size - rows.size(), '\n');
}

// A CSV of exactly the limit is accepted, and the only change to the base is col2 of record 5 set
// to 7.
TEST_F(ImportInput, ReadsACsvOfExactlyTheLimit) {
    dir_.write("values.csv", CsvOfSize(kCsvSizeLimit));
    ASSERT_EQ(RunTool({"import", "--base", base_, csv_, "-o", out_}).status, 0);
    DamageImage expected = VariedImage();
    expected.record(5).setByte(Field::col2, 7);
    EXPECT_EQ(dir_.read("out.dat"), bytesOf(expected));
}

TEST_F(ImportInput, RefusesACsvOneByteOverTheLimit) {
    dir_.write("values.csv", CsvOfSize(kCsvSizeLimit + 1));
    const ToolResult result = RunTool({"import", "--base", base_, csv_, "-o", out_});
    EXPECT_EQ(result.status, 1);
    // The size check fires before any parsing, and the output is still absent.
    EXPECT_EQ(result.err, "dmgtool: " + csv_ + " is larger than 1 MiB, more than any dump\n");
    EXPECT_FALSE(dir_.exists("out.dat"));
}

// Three bytes come ahead of the header and the lines end in CRLF, yet the header must still be
// read as record and col2.
TEST_F(ImportInput, SkipsTheByteOrderMarkASpreadsheetWrites) {
    dir_.write("values.csv", "\xEF\xBB\xBFrecord,col2\r\n5,7\r\n");
    ASSERT_EQ(RunTool({"import", "--base", base_, csv_, "-o", out_}).status, 0);
    DamageImage expected = VariedImage();
    expected.record(5).setByte(Field::col2, 7);
    EXPECT_EQ(dir_.read("out.dat"), bytesOf(expected));
}

TEST_F(ImportInput, AMissingBaseOrCsvIsNamed) {
    dir_.write("values.csv", "record\n");
    const std::string missing = dir_.path("missing");
    // The base and the CSV are checked separately, and each missing path is named in the same
    // message form.
    EXPECT_EQ(RunTool({"import", "--base", missing, csv_, "-o", out_}).err,
              "dmgtool: " + missing + " does not exist\n");
    EXPECT_EQ(RunTool({"import", "--base", base_, missing, "-o", out_}).err,
              "dmgtool: " + missing + " does not exist\n");
    EXPECT_FALSE(dir_.exists("out.dat"));
}

TEST_F(ImportInput, AShortBaseFailsWithTheSystemText) {
    // A base of 100 bytes is shorter than an image, so reading it fails with the read error's own
    // text.
    dir_.write("base.dat", std::string(100, 'h'));
    dir_.write("values.csv", "record\n");
    const ToolResult result = RunTool({"import", "--base", base_, csv_, "-o", out_});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "dmgtool: " + base_ + ": Read beyond end of file\n");
    EXPECT_FALSE(dir_.exists("out.dat"));
}

}  // namespace
}  // namespace dmg::test
