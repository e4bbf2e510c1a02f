/*
 * Checks that scale refuses a command line naming one file twice, however the second name is
 * spelled or linked, as a usage error with status 2, and that it does so before first.dat, which
 * comes ahead of both names, is touched. Two more tests show the same message for a missing name
 * given twice, and that two different missing names are instead each reported absent with status
 * 1.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ToolRun.h"

namespace dmg::test {
namespace {

// How the second name of a.dat is made in the folder.
enum class SecondName { SameText, DotStep, ParentStep, SymbolicLink, HardLink };

using NamedTwiceCase = NamedKind<SecondName>;

class ScaleNamedTwice : public ::testing::TestWithParam<NamedTwiceCase> {
  protected:
    // A failed mkdir, symlink or link is recorded as a failure, but the name is still returned and
    // the test goes on.
    std::string makeSecondName() const {
        switch (GetParam().kind) {
            case SecondName::SameText:
                return dir_.path("a.dat");
            case SecondName::DotStep:
                // Differs from a's path only by a "./" step.
                return dir_.path("./a.dat");
            case SecondName::ParentStep:
                EXPECT_EQ(mkdir(dir_.path("sub").c_str(), 0755), 0);
                // sub must exist for sub/.. to resolve.
                return dir_.path("sub/../a.dat");
            case SecondName::SymbolicLink:
                // The target is relative, so the link resolves to a.dat in the same folder.
                EXPECT_EQ(symlink("a.dat", dir_.path("link.dat").c_str()), 0);
                return dir_.path("link.dat");
            case SecondName::HardLink:
                // A different name for the same inode; no rewriting of the path text can show the
                // two are one file.
                EXPECT_EQ(link(dir_.path("a.dat").c_str(), dir_.path("hard.dat").c_str()), 0);
                return dir_.path("hard.dat");
        }
        return "";
    }

    TempFolder dir_;
};

TEST_P(ScaleNamedTwice, IsAUsageErrorBeforeAnyFileIsTouched) {
    const DamageImage image = VariedImage();  // record 1 in use, col13 a plain value
    dir_.write("first.dat", image.bytes);
    dir_.write("a.dat", image.bytes);
    const std::string a = dir_.path("a.dat");
    const std::string second = makeSecondName();
    // first.dat precedes the pair, so the check must run before any file is processed.
    const ToolResult result = RunTool({"scale", "--records", "1", "--columns", "13", "--percent",
                                       "50", dir_.path("first.dat"), a, second});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // The message gives the later name first and the earlier one last, then points to --help.
    EXPECT_EQ(result.err, "dmgtool: scale: " + second + " names the same file as " + a +
                              " (see dmgtool --help)\n");
    EXPECT_EQ(dir_.read("first.dat"), bytesOf(image)) << "the file before is untouched";
    EXPECT_EQ(dir_.read("a.dat"), bytesOf(image));
}

INSTANTIATE_TEST_SUITE_P(Table, ScaleNamedTwice,
                         ::testing::Values(NamedTwiceCase{"SameText", SecondName::SameText},
                                           NamedTwiceCase{"DotStep", SecondName::DotStep},
                                           NamedTwiceCase{"ParentStep", SecondName::ParentStep},
                                           NamedTwiceCase{"SymbolicLink", SecondName::SymbolicLink},
                                           NamedTwiceCase{"HardLink", SecondName::HardLink}),
                         [](const auto& info) { return std::string(info.param.name); });

// Neither name exists, so the sameness can only come from the names themselves.
TEST(ScaleNamedTwiceMissing, AMissingNameGivenTwiceIsAUsageErrorToo) {
    TempFolder dir;
    const std::string missing = dir.path("missing.dat");
    const ToolResult result = RunTool(
        {"scale", "--records", "1", "--columns", "13", "--percent", "50", missing, missing});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "dmgtool: scale: " + missing + " names the same file as " + missing +
                              " (see dmgtool --help)\n");
}

TEST(ScaleNamedTwiceMissing, TwoMissingNamesAreEachReported) {
    TempFolder dir;
    const std::string one = dir.path("one.dat");
    const std::string two = dir.path("two.dat");
    const ToolResult result =
        RunTool({"scale", "--records", "1", "--columns", "13", "--percent", "50", one, two});
    // Different missing names are no usage error: each is reported and the status is 1.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "dmgtool: " + one + " does not exist\n" + "dmgtool: " + two + " does not exist\n");
}

}  // namespace
}  // namespace dmg::test
