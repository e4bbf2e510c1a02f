// Another program swaps a file's name between the file and a link to a second file while scales
// run on the name: every scale reads and writes one and the same file, so each file only ever
// holds its own value halved, never the other's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>

#include "ToolRun.h"

namespace dmg::test {
namespace {

constexpr int kScales = 50;

// True when the file's col13 is start halved some number of times.
bool HoldsItsOwnValueHalved(const TempFolder& dir, const std::string& name, float start) {
    const Bytes bytes = dir.read(name);
    if (bytes.size() != kImageSize) {
        return false;
    }
    DamageImage image;
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
    const double ratio = start / image.record(1).single(Field::col13);
    return ratio >= 1 && std::exp2(std::round(std::log2(ratio))) == ratio;
}

// Plenty of descriptors, or two beyond the standard streams, with which a save sets its folder's
// aside while its temporary file is open.
class LinkSwap : public testing::TestWithParam<std::optional<rlim_t>> {
  protected:
    static RunSettings settings() {
        return GetParam() ? withDescriptorsLeft(*GetParam()) : RunSettings{};
    }
};

TEST_P(LinkSwap, EachScaleWritesTheFileItRead) {
    TempFolder dir;
    dir.write("t.dat", ImageWithCol13(120.0f).bytes);
    dir.write("o.dat", ImageWithCol13(7.0f).bytes);
    ASSERT_EQ(symlink("o.dat", dir.path("spare").c_str()), 0);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) {
            renameat2(AT_FDCWD, dir.path("t.dat").c_str(), AT_FDCWD, dir.path("spare").c_str(),
                      RENAME_EXCHANGE);
        }
    });
    int saved = 0;
    for (int run = 0; run < kScales; ++run) {
        const ToolResult result = RunTool(
            {"scale", "--records", "1", "--columns", "13", "--percent", "50", dir.path("t.dat")},
            settings());
        // A scale may find the name changed under it and say so; it never writes elsewhere.
        EXPECT_TRUE(result.status == 0 || result.status == 1) << result.err;
        EXPECT_EQ(result.err.find("I/O error"), std::string::npos) << result.err;
        saved += result.status == 0;
    }
    // Runs that all failed would show nothing: about half of them get through.
    EXPECT_GT(saved, 0);
    stop = true;
    swapper.join();
    EXPECT_TRUE(HoldsItsOwnValueHalved(dir, "o.dat", 7.0f));
    // The first file is under whichever name is not the link now.
    const std::string first = std::filesystem::is_symlink(dir.path("t.dat")) ? "spare" : "t.dat";
    EXPECT_TRUE(HoldsItsOwnValueHalved(dir, first, 120.0f));
}

INSTANTIATE_TEST_SUITE_P(Descriptors, LinkSwap, testing::Values(std::nullopt, rlim_t{2}),
                         [](const testing::TestParamInfo<std::optional<rlim_t>>& info) {
                             return info.param ? "TwoBeyondTheStandardStreams" : "Plenty";
                         });

}  // namespace
}  // namespace dmg::test
