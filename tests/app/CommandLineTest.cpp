#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/QtTestSupport.h"

namespace dmg::test {
namespace {

using app::CommandLine;
using app::parseCommandLine;

using Action = CommandLine::Action;

struct LineCase {
    const char* name;
    QStringList arguments;  // after the program's name
    Action action;
    std::optional<QString> file;
};

void PrintTo(const LineCase& param, std::ostream* out) {
    *out << param.name;
}

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, ParsesTheArguments) {
    const LineCase& param = GetParam();
    const CommandLine line =
        parseCommandLine(QStringList{"dmgedit"} + param.arguments, "/home/pilot/planes");
    EXPECT_EQ(line.action, param.action) << line.text.toStdString();
    EXPECT_EQ(line.file, param.file);
    if (param.action == Action::PrintHelp || param.action == Action::PrintVersion) {
        EXPECT_TRUE(line.text.endsWith('\n')) << line.text.toStdString();
    }
    if (param.action == Action::Refuse) {
        EXPECT_FALSE(line.text.isEmpty());
        EXPECT_FALSE(line.text.contains('\n')) << line.text.toStdString();
    }
}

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
    QCoreApplication::setApplicationVersion("9.8.7");
    const CommandLine help = parseCommandLine({"dmgedit", "--help"}, "/");
    EXPECT_TRUE(help.text.startsWith("Usage: dmgedit [options] [FILE]\n"))
        << help.text.toStdString();
    EXPECT_TRUE(help.text.contains("--version")) << help.text.toStdString();
    EXPECT_FALSE(help.text.contains("--help-all")) << help.text.toStdString();
    const CommandLine version = parseCommandLine({"dmgedit", "--version"}, "/");
    EXPECT_EQ(version.text, "dmgedit 9.8.7\n");
    const CommandLine two = parseCommandLine({"dmgedit", "a", "b"}, "/");
    EXPECT_EQ(two.text, "only one FILE can be loaded, 2 given");
    const CommandLine qt = parseCommandLine({"dmgedit", "-platform", "xcb"}, "/");
    EXPECT_EQ(qt.text, "unknown option 'platform'");
    EXPECT_EQ(app::refusalMessage(qt),
              "dmgedit: unknown option 'platform'\nTry 'dmgedit --help' for more information.\n");
}

}  // namespace
}  // namespace dmg::test
