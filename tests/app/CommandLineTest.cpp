/*
 * Parameterised tests feed argument lists to parseCommandLine, with the program name prepended and
 * a fixed base directory, and check the chosen action, the absolute file path and the message
 * text. The first suite covers files and the basic options. The second covers the mesh underlay
 * options and their refusals. Two plain tests pin the exact help, version and refusal wording.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/QtTestSupport.h"

namespace dmg::test {
namespace {

using app::CommandLine;
using app::parseCommandLine;

using Action = CommandLine::Action;

// One argument list with its expected action and absolute file. file is nullopt in every case
// whose action is not Run.
struct LineCase {
    const char* name;
    QStringList arguments;  // after the program's name
    Action action;
    std::optional<QString> file;
};

// Lets gtest print the case name for a failing parameter instead of the bytes of the struct.
void PrintTo(const LineCase& param, std::ostream* out) {
    *out << param.name;
}

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, ParsesTheArguments) {
    const LineCase& param = GetParam();
    // The second argument is the directory that relative file paths are resolved against. Each Run
    // case's expected file starts with it.
    const CommandLine line =
        parseCommandLine(QStringList{"dmgedit"} + param.arguments, "/home/pilot/planes");
    EXPECT_EQ(line.action, param.action) << line.text.toStdString();
    EXPECT_EQ(line.file, param.file);
    // Help and version texts end in a newline, so they print as complete lines.
    if (param.action == Action::PrintHelp || param.action == Action::PrintVersion) {
        EXPECT_TRUE(line.text.endsWith('\n')) << line.text.toStdString();
    }
    // A refusal is a single line without a newline, since refusalMessage adds the program prefix
    // and the hint, as the test below shows.
    if (param.action == Action::Refuse) {
        EXPECT_FALSE(line.text.isEmpty());
        EXPECT_FALSE(line.text.contains('\n')) << line.text.toStdString();
    }
}

// The cases show three rules. After "--", "-x.dat" is a file. A help option wins over a file given
// before it. Shell characters are kept literally. The last lambda names each instance after its
// case, so names must stay unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        LineCase{"NoFile", {}, Action::Run, std::nullopt},
        LineCase{"RelativeFile", {"1Fdamage.dat"}, Action::Run, "/home/pilot/planes/1Fdamage.dat"},
        // A path is made absolute but never cleaned or otherwise interpreted.
        LineCase{"RelativeWithDots",
                 {"../other/./1Fdamage.dat"},
                 Action::Run,
                 "/home/pilot/planes/../other/./1Fdamage.dat"},
        LineCase{"AbsoluteFile", {"/data/2A damage.dat"}, Action::Run, "/data/2A damage.dat"},
        LineCase{"ShellCharacters",
                 {"$HOME `x` 'q' \"*\".dat"},
                 Action::Run,
                 "/home/pilot/planes/$HOME `x` 'q' \"*\".dat"},
        LineCase{
            "DashFileAfterDoubleDash", {"--", "-x.dat"}, Action::Run, "/home/pilot/planes/-x.dat"},
        LineCase{"Help", {"--help"}, Action::PrintHelp, std::nullopt},
        LineCase{"HelpWithAFile", {"1Fdamage.dat", "-h"}, Action::PrintHelp, std::nullopt},
        LineCase{"Version", {"--version"}, Action::PrintVersion, std::nullopt},
        LineCase{"TwoFiles", {"a.dat", "b.dat"}, Action::Refuse, std::nullopt},
        LineCase{"UnknownOption", {"--zoom"}, Action::Refuse, std::nullopt},
        // Qt's own options are no options of the editor's.
        LineCase{"QtOption", {"-platform", "offscreen"}, Action::Refuse, std::nullopt}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(CommandLineTextTest, HelpNamesTheFileArgumentAndVersionTheVersion) {
    // Sets the process-wide application version that the version text is built from.
    QCoreApplication::setApplicationVersion("9.8.7");
    const CommandLine help = parseCommandLine({"dmgedit", "--help"}, "/");
    EXPECT_TRUE(help.text.startsWith("Usage: dmgedit [options] [FILE]\n"))
        << help.text.toStdString();
    EXPECT_TRUE(help.text.contains("--version")) << help.text.toStdString();
    // Only the editor's own options appear in the help, not Qt's longer help option.
    EXPECT_FALSE(help.text.contains("--help-all")) << help.text.toStdString();
    const CommandLine version = parseCommandLine({"dmgedit", "--version"}, "/");
    EXPECT_EQ(version.text, "dmgedit 9.8.7\n");
    const CommandLine two = parseCommandLine({"dmgedit", "a", "b"}, "/");
    EXPECT_EQ(two.text, "only one FILE can be loaded, 2 given");
    const CommandLine qt = parseCommandLine({"dmgedit", "-platform", "xcb"}, "/");
    // The refused Qt option is named without its dash.
    EXPECT_EQ(qt.text, "unknown option 'platform'");
    // refusalMessage prefixes the program name and appends the hint to try --help.
    EXPECT_EQ(app::refusalMessage(qt),
              "dmgedit: unknown option 'platform'\nTry 'dmgedit --help' for more information.\n");
}

// The mesh options: accepted with --underlay, each refused alone in dmgtool render's words.
struct UnderlayCase {
    const char* name;
    QStringList arguments;  // after the program's name
    // Run: the mesh's path, its up axis and scale; Refuse: the reason.
    std::optional<QString> mesh;
    // Expected up axis: nullopt when --underlay-up is not given.
    std::optional<exchange::UpAxis> up;
    // Compared exactly, so "0.01" must parse to the same float as 0.01f.
    float scale;
    // An empty refusal marks a case expected to run.
    QString refusal;
    std::optional<QString> file;
};

void PrintTo(const UnderlayCase& param, std::ostream* out) {
    *out << param.name;
}

class UnderlayOptionsTest : public ::testing::TestWithParam<UnderlayCase> {};

TEST_P(UnderlayOptionsTest, TakesTheMeshAndItsPlacementOrRefusesThem) {
    const UnderlayCase& param = GetParam();
    const CommandLine line =
        parseCommandLine(QStringList{"dmgedit"} + param.arguments, "/home/pilot/planes");
    if (!param.refusal.isEmpty()) {
        EXPECT_EQ(line.action, Action::Refuse);
        EXPECT_EQ(line.text, param.refusal);
        // A refused line carries no underlay, even when a mesh option was valid.
        EXPECT_FALSE(line.underlay.has_value());
        return;
    }
    // ASSERT ends the case on a wrong action, before the file and underlay are checked.
    ASSERT_EQ(line.action, Action::Run) << line.text.toStdString();
    EXPECT_EQ(line.file, param.file);
    // ASSERT ensures line.underlay holds a value before it is dereferenced below.
    ASSERT_EQ(line.underlay.has_value(), param.mesh.has_value());
    if (param.mesh) {
        EXPECT_EQ(line.underlay->path, *param.mesh);
        EXPECT_EQ(line.underlay->placement.up, param.up);
        EXPECT_EQ(line.underlay->placement.scale, param.scale);
    }
}

using exchange::UpAxis;

// A relative mesh path is resolved like the file, and an absolute one is kept. The "=" form is
// accepted. --underlay-up and --underlay-scale without --underlay are refused even alongside a
// file. A zero or NaN scale is refused, quoting the text as given.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UnderlayOptionsTest,
    ::testing::Values(
        UnderlayCase{
            "None", {"a.dat"}, std::nullopt, std::nullopt, 1.0f, "", "/home/pilot/planes/a.dat"},
        UnderlayCase{"MeshAlone",
                     {"--underlay", "plane.obj"},
                     "/home/pilot/planes/plane.obj",
                     std::nullopt,
                     1.0f,
                     "",
                     std::nullopt},
        UnderlayCase{"MeshUpScaleAndFile",
                     {"--underlay", "/m/plane.fbx", "--underlay-up", "z", "--underlay-scale",
                      "0.01", "1Fdamage.dat"},
                     "/m/plane.fbx",
                     UpAxis::Z,
                     0.01f,
                     "",
                     "/home/pilot/planes/1Fdamage.dat"},
        UnderlayCase{"EqualsForm",
                     {"--underlay-up=y", "--underlay=plane.stl"},
                     "/home/pilot/planes/plane.stl",
                     UpAxis::Y,
                     1.0f,
                     "",
                     std::nullopt},
        UnderlayCase{"UpAlone",
                     {"--underlay-up", "z", "a.dat"},
                     std::nullopt,
                     std::nullopt,
                     1.0f,
                     "--underlay-up needs --underlay",
                     std::nullopt},
        UnderlayCase{"ScaleAlone",
                     {"--underlay-scale", "2"},
                     std::nullopt,
                     std::nullopt,
                     1.0f,
                     "--underlay-scale needs --underlay",
                     std::nullopt},
        UnderlayCase{"UpNeitherYNorZ",
                     {"--underlay", "m.obj", "--underlay-up", "x"},
                     std::nullopt,
                     std::nullopt,
                     1.0f,
                     "--underlay-up must be y or z, not \"x\"",
                     std::nullopt},
        UnderlayCase{"ScaleZero",
                     {"--underlay", "m.obj", "--underlay-scale", "0"},
                     std::nullopt,
                     std::nullopt,
                     1.0f,
                     "--underlay-scale must be a number above 0, not \"0\"",
                     std::nullopt},
        UnderlayCase{"ScaleNotANumber",
                     {"--underlay", "m.obj", "--underlay-scale", "nan"},
                     std::nullopt,
                     std::nullopt,
                     1.0f,
                     "--underlay-scale must be a number above 0, not \"nan\"",
                     std::nullopt},
        UnderlayCase{"MeshWithoutItsValue",
                     {"--underlay"},
                     std::nullopt,
                     std::nullopt,
                     1.0f,
                     "missing value after '--underlay'",
                     std::nullopt}),
    [](const ::testing::TestParamInfo<UnderlayCase>& info) { return info.param.name; });

TEST(CommandLineTextTest, HelpNamesTheUnderlayOptions) {
    const CommandLine help = parseCommandLine({"dmgedit", "--help"}, "/");
    // Each option must appear with its value placeholder, not just its name.
    for (const char* option :
         {"--underlay <MESH>", "--underlay-up <y|z>", "--underlay-scale <S>"}) {
        EXPECT_TRUE(help.text.contains(option)) << option << "\n" << help.text.toStdString();
    }
}

}  // namespace
}  // namespace dmg::test
