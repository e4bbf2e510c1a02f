// A command whose output names one of its inputs (by the same text, a symbolic link or a hard
// link) would destroy that input: it is a usage error, and no file is touched.
#include <gtest/gtest.h>
#include <unistd.h>

#include "ToolRun.h"

namespace dmg::test {
namespace {

enum class SecondName { SameText, SymbolicLink, HardLink };

struct OutputCase {
    const char* name;
    const char* input;  // the file that the output names again
    SecondName how;
    std::vector<std::string> (*args)(const TempFolder& dir, const std::string& out);
};

void PrintTo(const OutputCase& param, std::ostream* out) {
    *out << param.name;
}

class OutputIsAnInput : public testing::TestWithParam<OutputCase> {
  protected:
    // This creates "link" as a side effect, so it must be called only once per test. A second call
    // finds the name taken and its EXPECT fails.
    std::string secondName() const {
        const std::string input = dir.path(GetParam().input);
        switch (GetParam().how) {
            case SecondName::SameText:
                return input;
            case SecondName::SymbolicLink:
                // The symlink's target is the bare input name, which resolves relative to the
                // link's own folder.
                EXPECT_EQ(symlink(GetParam().input, dir.path("link").c_str()), 0);
                return dir.path("link");
            case SecondName::HardLink:
                EXPECT_EQ(link(input.c_str(), dir.path("link").c_str()), 0);
                return dir.path("link");
        }
        return {};
    }

    TempFolder dir;
};

TEST_P(OutputIsAnInput, IsAUsageErrorAndTouchesNothing) {
    const Bytes damage = bytesOf(VariedImage());
    const std::string csv = "record,col2\n1,77\n";
    dir.write("r.dat", damage);
    dir.write("r.csv", csv);
    // The link is made before entries are recorded, so the expected listing includes it.
    const std::string out = secondName();
    const auto entries = dir.entries();
    const ToolResult result = RunTool(GetParam().args(dir, out));
    // Status 2 is the usage error status.
    EXPECT_EQ(result.status, 2) << result.err;
    // args is a plain function of its inputs, so calling it again gives the same vector, and
    // element 0 is the command name.
    EXPECT_EQ(result.err, "dmgtool: " + GetParam().args(dir, out)[0] + ": " + out +
                              " names the same file as " + dir.path(GetParam().input) +
                              ", which would be lost (see dmgtool --help)\n");
    EXPECT_EQ(dir.read("r.dat"), damage);
    EXPECT_EQ(dir.readText("r.csv"), csv);
    // The listing must be unchanged, so no output or temporary file appears.
    EXPECT_EQ(dir.entries(), entries);
}

std::vector<std::string> Render(const TempFolder& dir, const std::string& out) {
    return {"render", dir.path("r.dat"), "-o", out};
}

std::vector<std::string> Import(const TempFolder& dir, const std::string& out) {
    return {"import", "--base", dir.path("r.dat"), dir.path("r.csv"), "-o", out};
}

INSTANTIATE_TEST_SUITE_P(
    Commands, OutputIsAnInput,
    testing::Values(
        OutputCase{"RenderOverItsFile", "r.dat", SecondName::SameText, Render},
        OutputCase{"RenderThroughALink", "r.dat", SecondName::SymbolicLink, Render},
        OutputCase{"RenderThroughAHardLink", "r.dat", SecondName::HardLink, Render},
        OutputCase{"ImportOverItsCsv", "r.csv", SecondName::SameText, Import},
        OutputCase{"ImportThroughALinkToItsCsv", "r.csv", SecondName::SymbolicLink, Import},
        OutputCase{"ImportThroughAHardLinkToItsCsv", "r.csv", SecondName::HardLink, Import}),
    [](const testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// Writing OUT over BASE stays what it was: an update of BASE.
TEST(ImportOverItsBase, IsAnUpdateOfBase) {
    // Unlike the cases above, an output that names the base is accepted, and the base is updated
    // in place.
    TempFolder dir;
    dir.write("r.dat", VariedImage().bytes);
    dir.write("r.csv", "record,col2\n1,77\n");
    const ToolResult result = RunTool(Import(dir, dir.path("r.dat")));
    EXPECT_EQ(result.status, 0) << result.err;
    DamageImage expected = VariedImage();
    // The expected result is the base with only col2 of record 1 changed to 77.
    expected.record(1).setByte(Field::col2, 77);
    EXPECT_EQ(dir.read("r.dat"), bytesOf(expected));
}

}  // namespace
}  // namespace dmg::test
