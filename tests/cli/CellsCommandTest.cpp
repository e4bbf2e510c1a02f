/*
 * Runs dmgtool's cells command and compares its output with cellText for every record and column.
 * It also checks that a signalling NaN, a missing path, a folder, or a short file make both cells
 * and dump exit with status 1, print nothing on standard output, and write one exact message to
 * standard error.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ToolRun.h"
#include "numbers/CellText.h"

namespace dmg::test {
namespace {

// What the grid shows: it fills every data cell from cellText.
std::string GridLines(const DamageImage& image) {
    // One line per record in record order, with a tab between columns and a newline after the
    // last.
    std::string text;
    for (int n = 1; n <= kRecordCount; ++n) {
        for (int column = 1; column <= kColumnCount; ++column) {
            text += cellText(image.record(n), column);
            text += column < kColumnCount ? "\t" : "\n";
        }
    }
    return text;
}

TEST(CellsCommand, PrintsTheGridTextsOfEveryRecord) {
    TempFolder dir;
    const DamageImage image = VariedImage();
    dir.write("01damage.dat", image.bytes);
    const ToolResult result = RunTool({"cells", dir.path("01damage.dat")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, GridLines(image));
    // The grid's padding is part of the text: 200 shows as one blank and 200.
    EXPECT_NE(result.out.find("\t 200\t"), std::string::npos);
}

TEST(CellsCommand, ReadsOnlyTheFirst2110BytesOfALongerFile) {
    TempFolder dir;
    const DamageImage image = VariedImage();
    Bytes longFile = bytesOf(image);
    // 890 bytes of 0x7f are appended after the image; the expected output is that of the image
    // alone.
    longFile.resize(longFile.size() + 890, 0x7f);
    dir.write("long.dat", longFile);
    EXPECT_EQ(RunTool({"cells", dir.path("long.dat")}).out, GridLines(image));
}

TEST(CellsCommand, ASignallingNanStopsItWithNoLinesPrinted) {
    TempFolder dir;
    DamageImage image = VariedImage();
    // A signalling NaN in record 5 fails the whole command before any line is printed, so standard
    // output stays empty instead of holding the first four records.
    image.record(5).setSingleBits(Field::corner1X, kSignallingNan);
    dir.write("snan.dat", image.bytes);
    const ToolResult result = RunTool({"cells", dir.path("snan.dat")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "dmgtool: Invalid floating point operation\n");
}

// bytes empty means no file is made; isFolder makes a folder at the path instead, and message
// builds the expected standard error from the path.
struct BadInput {
    const char* name;
    std::string bytes;  // empty: the file is not made
    bool isFolder;
    std::string (*message)(const std::string& path);
};

// Test names in listings show the case's name, not its bytes.
void PrintTo(const BadInput& param, std::ostream* out) {
    *out << param.name;
}

class CellsOnBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(CellsOnBadInput, ReportsTheSystemTextAndExits1) {
    TempFolder dir;
    const std::string path = dir.path("input.dat");
    if (GetParam().isFolder) {
        std::filesystem::create_directory(path);
    } else if (!GetParam().bytes.empty()) {
        dir.write("input.dat", GetParam().bytes);
    }
    // Both commands must fail the same way on each input.
    for (const char* command : {"cells", "dump"}) {
        const ToolResult result = RunTool({command, path});
        EXPECT_EQ(result.status, 1) << command;
        EXPECT_EQ(result.out, "") << command;
        EXPECT_EQ(result.err, GetParam().message(path)) << command;
    }
}

// A missing path and a folder both read as not existing, and 2109 bytes, one short of 2110, read
// past the end.
INSTANTIATE_TEST_SUITE_P(
    Table, CellsOnBadInput,
    ::testing::Values(
        BadInput{"missing", "", false,
                 [](const std::string& path) { return "dmgtool: " + path + " does not exist\n"; }},
        BadInput{"folder", "", true,
                 [](const std::string& path) { return "dmgtool: " + path + " does not exist\n"; }},
        BadInput{
            "short", std::string(2109, '\0'), false,
            [](const std::string&) { return std::string("dmgtool: Read beyond end of file\n"); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dmg::test
