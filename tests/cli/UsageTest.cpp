/*
 * Checks how dmgtool handles bad command lines, using a table of argument lists. Each case runs
 * the tool in a fresh temporary folder that holds one damage file. It expects exit status 2,
 * nothing on standard output, and exactly one error line of the form "dmgtool: <message> (see
 * dmgtool --help)". Before the run, every "FILE" placeholder becomes that file's path. Afterwards
 * the file must still hold its original bytes. A separate test checks that --help and --version
 * write to standard output and exit with 0.
 */
#include <gtest/gtest.h>

#include "ToolRun.h"

namespace dmg::test {
namespace {

// One row of the table below. Its name becomes the test name through PrintTo and the naming
// lambda, so it must be unique and use only the letters, digits and underscores Google Test
// accepts in parameter names.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;  // "FILE" stands for an existing damage file
    const char* message;            // the line after "dmgtool: " up to " (see dmgtool --help)"
};

// Test names in listings show the case's name, not its bytes.
void PrintTo(const UsageCase& param, std::ostream* out) {
    *out << param.name;
}

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, ExitWith2AndOneLineSayingWhatIsWrong) {
    // Each case gets a fresh folder, so no case ever sees a file that another case changed.
    TempFolder dir;
    const std::string file = dir.path("01damage.dat");
    dir.write("01damage.dat", VariedImage().bytes);
    // GetParam() gives a const row, so the placeholders are replaced in a copy.
    std::vector<std::string> args = GetParam().args;
    // Every FILE becomes the same path. In CellsWithTwoFiles the tool sees one path twice and
    // still counts 2 file arguments. In ImportWithoutBase the output is that same file, and the
    // last check shows it was not written.
    for (std::string& arg : args) {
        if (arg == "FILE") {
            arg = file;
        }
    }
    const ToolResult result = RunTool(args);
    // Exit 2 keeps usage errors apart from the refusal of a wrong-length file, which ends with 1.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // All of standard error must be this one line. For NoCommand it is "dmgtool: no command given
    // (see dmgtool --help)" followed by a newline.
    EXPECT_EQ(result.err,
              std::string("dmgtool: ") + GetParam().message + " (see dmgtool --help)\n");
    EXPECT_EQ(dir.read("01damage.dat"), bytesOf(VariedImage())) << "a usage error touches no file";
}

// The rows pin down how options are read. "--format csv" and "--format=json" count as the same
// option given twice. A negative value such as -1 is passed after "=" in the WaitNegative row. The
// bounds are percent 1 to 400, records 1 to 30, columns 1 to 22, and wait 0 to 86400. A range that
// leaves its bounds names only the offending end ("13-23" reports "23"), while a backwards range
// is quoted whole ("7-5").
INSTANTIATE_TEST_SUITE_P(
    Table, UsageErrors,
    ::testing::Values(
        UsageCase{"NoCommand", {}, "no command given"},
        UsageCase{"UnknownCommand", {"edit", "FILE"}, "unknown command \"edit\""},
        UsageCase{"CellsWithoutFile", {"cells"}, "cells: expected one FILE, got 0 file arguments"},
        UsageCase{"CellsWithTwoFiles",
                  {"cells", "FILE", "FILE"},
                  "cells: expected one FILE, got 2 file arguments"},
        UsageCase{"UnknownOption", {"cells", "--fast", "FILE"}, "cells: unknown option --fast"},
        UsageCase{"DumpFormat",
                  {"dump", "--format", "xml", "FILE"},
                  "dump: --format must be csv or json, not \"xml\""},
        UsageCase{"OptionWithoutValue",
                  {"dump", "FILE", "--format"},
                  "dump: option --format needs a value"},
        UsageCase{"OptionTwice",
                  {"dump", "--format", "csv", "--format=json", "FILE"},
                  "dump: option --format given twice"},
        UsageCase{"ImportWithoutBase",
                  {"import", "FILE", "-o", "FILE"},
                  "import: option --base is required"},
        UsageCase{"Percent0",
                  {"scale", "--records", "1-30", "--columns", "1-22", "--percent", "0", "FILE"},
                  "scale: --percent: \"0\" is outside 1 to 400"},
        UsageCase{"Percent401",
                  {"scale", "--records", "1-30", "--columns", "1-22", "--percent", "401", "FILE"},
                  "scale: --percent: \"401\" is outside 1 to 400"},
        UsageCase{"Record0",
                  {"scale", "--records", "0-3", "--columns", "1-22", "--percent", "50", "FILE"},
                  "scale: --records: \"0\" is outside 1 to 30"},
        UsageCase{"RecordsBackwards",
                  {"scale", "--records", "7-5", "--columns", "1-22", "--percent", "50", "FILE"},
                  "scale: --records: \"7-5\" runs backwards; write the lower number first"},
        UsageCase{"Column23",
                  {"scale", "--records", "1", "--columns", "13-23", "--percent", "50", "FILE"},
                  "scale: --columns: \"23\" is outside 1 to 22"},
        UsageCase{"PercentMissing",
                  {"scale", "--records", "1", "--columns", "13", "FILE"},
                  "scale: option --percent is required"},
        UsageCase{"ScaleWithoutFile",
                  {"scale", "--records", "1", "--columns", "13", "--percent", "50"},
                  "scale: expected at least one FILE"},
        UsageCase{"OutWithTwoFiles",
                  {"scale", "--records", "1", "--columns", "13", "--percent", "50", "FILE", "FILE",
                   "-o", "x.dat"},
                  "scale: -o takes a single FILE, got 2"},
        UsageCase{"WaitNotANumber",
                  {"scale", "--records", "1", "--columns", "13", "--percent", "50", "--wait",
                   "soon", "FILE"},
                  "scale: --wait: \"soon\" is not a whole number"},
        UsageCase{"WaitLongerThanADay",
                  {"import", "--base", "FILE", "FILE", "-o", "x.dat", "--wait", "86401"},
                  "import: --wait: \"86401\" is outside 0 to 86400"},
        UsageCase{"WaitNegative",
                  {"render", "FILE", "-o", "x.png", "--wait=-1"},
                  "render: --wait: \"-1\" is outside 0 to 86400"},
        UsageCase{
            "DiffWithOneFile", {"diff", "FILE"}, "diff: expected two FILEs, got 1 file argument"},
        UsageCase{"ExportToAnOtherSuffix",
                  {"export", "FILE", "-o", "boxes.obj"},
                  "export: -o must name a .glb or .gltf file, or be -, not \"boxes.obj\" (or "
                  "give --format)"},
        UsageCase{"ExportFormatAgainstTheSuffix",
                  {"export", "FILE", "--format", "glb", "-o", "boxes.gltf"},
                  "export: --format glb contradicts the name \"boxes.gltf\""},
        UsageCase{"ExportFormat",
                  {"export", "FILE", "--format", "obj", "-o", "-"},
                  "export: --format must be glb or gltf, not \"obj\""},
        UsageCase{"ExportWithoutOut", {"export", "FILE"}, "export: option -o is required"},
        UsageCase{"ImportRotated",
                  {"import", "--base", "FILE", "--rotated", "all", "FILE", "-o", "FILE"},
                  "import: --rotated must be bounds, not \"all\""},
        UsageCase{"UnderlayUpAlone",
                  {"render", "FILE", "--underlay-up", "z", "-o", "x.png"},
                  "render: --underlay-up needs --underlay"},
        UsageCase{"UnderlayScaleAlone",
                  {"render", "FILE", "--underlay-scale", "2", "-o", "x.png"},
                  "render: --underlay-scale needs --underlay"},
        UsageCase{"UnderlayUpOther",
                  {"render", "FILE", "--underlay", "wing.obj", "--underlay-up", "x", "-o", "x.png"},
                  "render: --underlay-up must be y or z, not \"x\""},
        UsageCase{
            "UnderlayScaleZero",
            {"render", "FILE", "--underlay", "wing.obj", "--underlay-scale", "0", "-o", "x.png"},
            "render: --underlay-scale must be a number above 0, not \"0\""},
        UsageCase{"UnderlayScaleNegative",
                  {"render", "FILE", "--underlay", "wing.obj", "--underlay-scale", "-0.01", "-o",
                   "x.png"},
                  "render: --underlay-scale must be a number above 0, not \"-0.01\""},
        UsageCase{
            "UnderlayScaleInfinite",
            {"render", "FILE", "--underlay", "wing.obj", "--underlay-scale", "inf", "-o", "x.png"},
            "render: --underlay-scale must be a number above 0, not \"inf\""},
        UsageCase{
            "UnderlayScaleNoNumber",
            {"render", "FILE", "--underlay", "wing.obj", "--underlay-scale", "1cm", "-o", "x.png"},
            "render: --underlay-scale must be a number above 0, not \"1cm\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Help and version are not errors: both exit 0 and leave standard error empty.
TEST(HelpAndVersion, GoToStandardOutputWithExit0) {
    const ToolResult help = RunTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // Each command must start a usage line indented by two spaces and followed by a space, so a
    // command name found elsewhere in the text does not count.
    for (const char* command : {"cells", "dump", "import", "scale", "diff", "render", "export"}) {
        EXPECT_NE(help.out.find(std::string("  ") + command + " "), std::string::npos) << command;
    }
    // The underlay options are nested inside --underlay, which matches the render rows above that
    // reject --underlay-up or --underlay-scale given alone.
    EXPECT_NE(help.out.find("[--underlay MESH [--underlay-up y|z] [--underlay-scale S]]"),
              std::string::npos)
        << help.out;
    // Help given after a command prints the same full text as the top-level --help, not a page for
    // that command.
    EXPECT_EQ(RunTool({"scale", "--help"}).out, help.out);

    const ToolResult version = RunTool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("dmgtool ")) << version.out;
    // The version output is exactly one line.
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);
}

}  // namespace
}  // namespace dmg::test
