// A low limit on open descriptors (ulimit -n) makes the batches smaller, down to one file at a
// time, and every file is still scaled. A save needs three descriptors beyond those open when the
// tool starts (its folder, its lock, its temporary file). The limit is set that many above what
// the shell before the tool holds (the standard streams, and whatever the test runner leaves
// open), so that "ulimit -n 20" in a plain shell is 17 here.
#include <gtest/gtest.h>

#include "ToolRun.h"

namespace dmg::test {
namespace {

constexpr int kFiles = 300;

class UnderADescriptorLimit : public testing::TestWithParam<int> {
  protected:
    ToolResult scaleAll() {
        std::vector<std::string> args{"scale", "--records", "1", "--columns",
                                      "13",    "--percent", "50"};
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = std::to_string(i) + "damage.dat";
            dir.write(name, ImageWithCol13(120.0f).bytes);
            args.push_back(dir.path(name));
        }
        // The listing of the shell's descriptors counts the pipe of the substitution too.
        const std::string limit = "open=$(ls /proc/$$/fd | wc -l) && ulimit -n $((open - 1 + " +
                                  std::to_string(GetParam()) + ")) && exec \"$0\" \"$@\"";
        return RunToolUnder({"sh", "-c", limit}, args);
    }

    TempFolder dir;
};

TEST_P(UnderADescriptorLimit, EveryFileIsScaled) {
    const ToolResult result = scaleAll();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    DamageImage scaled = ImageWithCol13(120.0f);
    scaled.record(1).setSingle(Field::col13, 60.0f);
    int unscaled = 0;
    for (int i = 0; i < kFiles; ++i) {
        unscaled += dir.read(std::to_string(i) + "damage.dat") != bytesOf(scaled);
    }
    EXPECT_EQ(unscaled, 0);
    EXPECT_EQ(dir.entries().size(), static_cast<std::size_t>(kFiles)) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(DescriptorsLeft, UnderADescriptorLimit,
                         testing::Values(3, 5, 17, 97, 129));

}  // namespace
}  // namespace dmg::test
