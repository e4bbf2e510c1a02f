/*
 * Checks the one-line messages and exit status of import when something is wrong. The file-fault
 * table breaks one of the three files: a short base, or an output path that is a folder, a device,
 * or inside a missing folder. Each case expects status 1, the path at fault named, and the
 * folder's listing unchanged. The CSV table feeds malformed text and expects the line, the column
 * and an escaped copy of the bad cell, with no output written. A last test shows that a final line
 * ending in a CR alone is still accepted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>

#include "ToolRun.h"

namespace dmg::test {
namespace {

using namespace std::string_literals;

// What is wrong with one of the import's three files.
enum class FileFault { ShortBase, OutIsAFolder, OutIsADevice, OutInAMissingFolder };

// One row of the file-fault table; message is the text after the path at fault.
struct FileFaultCase {
    const char* name;
    FileFault fault;
    const char* message;  // after "dmgtool: PATH: ", PATH the file at fault
};

// Test names in listings show the case's name, not its bytes.
void PrintTo(const FileFaultCase& param, std::ostream* out) {
    *out << param.name;
}

class ImportFileFault : public ::testing::TestWithParam<FileFaultCase> {
  protected:
    void SetUp() override {
        dir_.write("base.dat", VariedImage().bytes);
        dir_.write("values.csv", "record,col2\n5,7\n");
    }

    // Makes the fault and returns the path of the file at fault; empty where the process may not.
    std::string makeFault() {
        switch (GetParam().fault) {
            case FileFault::ShortBase:
                dir_.write("base.dat",
                           std::span<const std::uint8_t>(VariedImage().bytes).first(2109));
                return base_;
            case FileFault::OutIsAFolder:
                // mkdir returns 0 on success. On failure the empty path makes the test skip, and
                // errno still tells why.
                return mkdir(out_.c_str(), 0755) == 0 ? out_ : "";
            case FileFault::OutIsADevice:
                // A device like /dev/null, in the test's own folder.
                return mknod(out_.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? out_ : "";
            case FileFault::OutInAMissingFolder:
                // out_ is not const, so this case can move the output into a folder that was never
                // made; the import then runs with this path.
                out_ = dir_.path("missing/out.dat");
                return out_;
        }
        // Reached only by a value outside the four enumerators.
        return "";
    }

    TempFolder dir_;
    const std::string base_ = dir_.path("base.dat");
    const std::string csv_ = dir_.path("values.csv");
    std::string out_ = dir_.path("out.dat");
};

TEST_P(ImportFileFault, NamesTheFileAtFault) {
    const std::string atFault = makeFault();
    if (atFault.empty()) {
        // errno is read right after makeFault, so it still holds the reason mkdir or mknod failed.
        GTEST_SKIP() << "cannot make the fault here (a device needs root): " << strerror(errno);
    }
    // The listing is taken after the fault is made, so a folder or device made as the fault is in
    // both listings, and any new file would show.
    const std::vector<std::string> entriesBefore = dir_.entries();
    const ToolResult result = RunTool({"import", "--base", base_, csv_, "-o", out_});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "dmgtool: " + atFault + ": " + GetParam().message + "\n");
    EXPECT_EQ(dir_.entries(), entriesBefore) << "nothing is written";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImportFileFault,
    ::testing::Values(FileFaultCase{"ShortBase", FileFault::ShortBase, "Read beyond end of file"},
                      FileFaultCase{"OutIsAFolder", FileFault::OutIsAFolder, "File access denied"},
                      FileFaultCase{"OutIsADevice", FileFault::OutIsADevice, "File access denied"},
                      FileFaultCase{"OutInAMissingFolder", FileFault::OutInAMissingFolder,
                                    "Invalid filename"}),
    [](const auto& info) { return std::string(info.param.name); });

// Joins count copies of text; used to build the expected escaped text of a long cell.
std::string Repeated(const std::string& text, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) {
        repeated += text;
    }
    return repeated;
}

struct CsvFaultCase {
    const char* name;
    std::string csv;
    std::string message;  // after "dmgtool: CSV: "
};

// Test names in listings show the case's name, not its bytes.
void PrintTo(const CsvFaultCase& param, std::ostream* out) {
    *out << param.name;
}

// Each case writes its own CSV over the same base and expects status 1 with no output file.
class ImportCsvFault : public ::testing::TestWithParam<CsvFaultCase> {};

TEST_P(ImportCsvFault, SaysWhatIsWrongInOneLine) {
    TempFolder dir;
    dir.write("base.dat", VariedImage().bytes);
    dir.write("values.csv", GetParam().csv);
    const ToolResult result = RunTool(
        {"import", "--base", dir.path("base.dat"), dir.path("values.csv"), "-o", dir.path("out")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "dmgtool: " + dir.path("values.csv") + ": " + GetParam().message + "\n");
    EXPECT_FALSE(dir.exists("out"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImportCsvFault,
    ::testing::Values(
        CsvFaultCase{"NulInACell", "record,col13\n5,1\0"s + "5\n",
                     "line 2, column col13: \"1\\x005\" is not a number"},
        CsvFaultCase{"ControlAndHighBytes", "record,col13\n5,\x01\x1f~\x7f\x80\xff\xc3\xa9\n",
                     "line 2, column col13: \"\\x01\\x1f~\\x7f\\x80\\xff\\xc3\\xa9\" is not a "
                     "number"},
        CsvFaultCase{"TabInAColumnName", "record,col\t2\n5,1\n",
                     "line 1, column 2: unknown column name \"col\\x092\""},
        CsvFaultCase{"EscapedLongCellIsCut", "record,col13\n5," + std::string(50, '\0') + "\n",
                     "line 2, column col13: \"" + Repeated("\\x00", 40) + "...\" is not a number"},
        CsvFaultCase{"CrOnlyLineEnds", "record,col2\r5,7\r6,8\r",
                     "line 1: a CR without LF: line ends must be LF or CR LF"},
        CsvFaultCase{"CrInsideALine", "record,col2\n5,7\r8\n",
                     "line 2: a CR without LF: line ends must be LF or CR LF"},
        CsvFaultCase{"ByteMinus0", "record,col2\n5,-0\n",
                     "line 2, column col2: \"-0\" is outside 0 to 255"},
        CsvFaultCase{"BytePlus0", "record,col2\n5,+0\n",
                     "line 2, column col2: \"+0\" is outside 0 to 255"},
        CsvFaultCase{"BytePlus1", "record,col2\n5,+1\n",
                     "line 2, column col2: \"+1\" is outside 0 to 255"},
        CsvFaultCase{"RecordPlus1", "record,col2\n+1,7\n",
                     "line 2, column record: \"+1\" is outside 1 to 30"},
        CsvFaultCase{"ASignAlone", "record,col2\n5,+\n",
                     "line 2, column col2: \"+\" is not a whole number"}),
    [](const auto& info) { return std::string(info.param.name); });

// A last line that ends in a CR alone (a CR LF cut short) is still read as before.
TEST(ImportLineEnds, ALastLineEndingInCrIsRead) {
    TempFolder dir;
    dir.write("base.dat", VariedImage().bytes);
    // The header ends in CR LF, but the last line ends in a CR with no LF after it, and 7 still
    // reaches col2 of record 5.
    dir.write("values.csv", "record,col2\r\n5,7\r");
    const ToolResult result = RunTool({"import", "--base", dir.path("base.dat"),
                                       dir.path("values.csv"), "-o", dir.path("out.dat")});
    ASSERT_EQ(result.status, 0) << result.err;
    DamageImage expected = VariedImage();
    expected.record(5).setByte(Field::col2, 7);
    EXPECT_EQ(dir.read("out.dat"), bytesOf(expected));
}

}  // namespace
}  // namespace dmg::test
