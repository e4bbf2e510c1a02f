#include <gtest/gtest.h>
#include <unistd.h>

#include "ToolRun.h"

namespace dmg::test {
namespace {

// A device on which every write fails with "no space left", as on a full disk.
constexpr const char* kFullDevice = "/dev/full";

struct FullOutputCase {
    const char* name;
    std::vector<std::string> args;  // "A" and "B" stand for two different damage files
    int status;
};

// Test names in listings show the case's name, not its bytes.
void PrintTo(const FullOutputCase& param, std::ostream* out) {
    *out << param.name;
}

class FullStandardOutput : public ::testing::TestWithParam<FullOutputCase> {};

TEST_P(FullStandardOutput, IsAnErrorWithTheCommandsErrorStatus) {
    if (access(kFullDevice, W_OK) != 0) {
        GTEST_SKIP() << kFullDevice << " is not there to write to";
    }
    TempFolder dir;
    const DamageImage a;  // no record in use, so that render draws without an error
    DamageImage b = a;
    b.record(3).setByte(Field::col2, 99);
    dir.write("a.dat", a.bytes);
    dir.write("b.dat", b.bytes);
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args) {
        if (arg == "A" || arg == "B") {
            arg = dir.path(arg == "A" ? "a.dat" : "b.dat");
        }
    }
    const ToolResult result = RunToolWritingTo(args, kFullDevice);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.err, "dmgtool: cannot write to standard output\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.dat", "b.dat"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FullStandardOutput,
    ::testing::Values(FullOutputCase{"Cells", {"cells", "A"}, 1},
                      FullOutputCase{"DumpCsv", {"dump", "A"}, 1},
                      FullOutputCase{"DumpJson", {"dump", "--format", "json", "A"}, 1},
                      // Exit 1 would say that the files differ.
                      FullOutputCase{"DiffOfFilesThatDiffer", {"diff", "A", "B"}, 2},
                      FullOutputCase{"RenderToStandardOutput", {"render", "A", "-o", "-"}, 1},
                      FullOutputCase{"Help", {"--help"}, 1},
                      FullOutputCase{"Version", {"--version"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dmg::test
