// A low limit on open descriptors (ulimit -n) makes the batches smaller, down to one file at a
// time, and every file is still scaled. A save needs three descriptors beyond the standard
// streams (its folder, its lock, its temporary file); below that each file fails alone and
// clearly, and stays as it was.
#include <gtest/gtest.h>

#include <algorithm>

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
        const std::string limit =
            "ulimit -n " + std::to_string(GetParam()) + " && exec \"$0\" \"$@\"";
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
        unscaled += dir.readText(std::to_string(i) + "damage.dat") != ImageBytes(scaled);
    }
    EXPECT_EQ(unscaled, 0);
    EXPECT_EQ(dir.entries().size(), static_cast<std::size_t>(kFiles)) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(Limits, UnderADescriptorLimit, testing::Values(6, 8, 20, 100, 132));

class BelowWhatASaveNeeds : public UnderADescriptorLimit {};

TEST_P(BelowWhatASaveNeeds, EachFileFailsClearlyAndStaysAsItWas) {
    const ToolResult result = scaleAll();
    EXPECT_EQ(result.status, 1);
    const std::string first = "dmgtool: " + dir.path("0damage.dat") + ": Too many open files\n";
    EXPECT_EQ(result.err.substr(0, first.size()), first);
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), kFiles);
    for (int i = 0; i < kFiles; ++i) {
        EXPECT_EQ(dir.readText(std::to_string(i) + "damage.dat"),
                  ImageBytes(ImageWithCol13(120.0f)));
    }
    EXPECT_EQ(dir.entries().size(), static_cast<std::size_t>(kFiles));
}

INSTANTIATE_TEST_SUITE_P(Limits, BelowWhatASaveNeeds, testing::Values(4, 5));

}  // namespace
}  // namespace dmg::test
