#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "ToolRun.h"

namespace dmg::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFiles = 300;

struct SignalCase {
    const char* name;
    int signal;
    int runs;
};

// Test names in listings show the signal's name.
void PrintTo(const SignalCase& param, std::ostream* out) {
    *out << param.name;
}

bool isTemporaryName(const std::string& name) {
    return name.starts_with(".");
}

bool hasTemporaryFile(const TempFolder& dir) {
    const std::vector<std::string> names = dir.entries();
    return std::any_of(names.begin(), names.end(), isTemporaryName);
}

class SignalCleanup : public ::testing::TestWithParam<SignalCase> {
  protected:
    void SetUp() override {
        // SIGQUIT's default action writes a core file; the runs here have no use for one.
        rlimit core{};
        getrlimit(RLIMIT_CORE, &core);
        core.rlim_cur = 0;
        setrlimit(RLIMIT_CORE, &core);
        DamageImage image;
        image.record(1).setByte(Field::inUse, 1);
        image.record(1).setSingle(Field::col13, 120.0f);
        std::vector<std::string> args{"scale", "--records", "1", "--columns",
                                      "13",    "--percent", "50"};
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = std::to_string(i) + "damage.dat";
            dir_.write(name, image.bytes);
            args.push_back(dir_.path(name));
        }
        scaleAll_ = std::move(args);
    }

    TempFolder dir_;
    std::vector<std::string> scaleAll_;
};

// A terminating signal while files are being saved removes the save's temporary file, and the
// tool still ends by that signal, as a script that sent it expects.
TEST_P(SignalCleanup, DuringAScaleOfManyFilesLeavesNoTemporaryFile) {
    const int signal = GetParam().signal;
    const int runs = GetParam().runs;
    // The shorter of two whole runs: the first may find the tool's libraries not yet in memory.
    Clock::duration wholeRun = Clock::duration::max();
    for (int warm = 0; warm < 2; ++warm) {
        const Clock::time_point start = Clock::now();
        const ToolResult whole = RunTool(scaleAll_);
        wholeRun = std::min(wholeRun, Clock::now() - start);
        ASSERT_EQ(whole.status, 0) << whole.err;
    }

    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    // Early enough that the run is still under way: a run takes about as long as the first, and
    // on a loaded machine one may take half as long.
    std::uniform_int_distribution<Clock::rep> moment(0, wholeRun.count() / 5);
    int runsLeavingOne = 0;
    for (int run = 0; run < runs; ++run) {
        StartedTool tool(scaleAll_);
        std::this_thread::sleep_for(Clock::duration(moment(random)));
        // Aims at a save under way where one can be seen, the moment that matters most.
        const Clock::time_point aimUntil = Clock::now() + std::chrono::milliseconds(50);
        while (!hasTemporaryFile(dir_) && Clock::now() < aimUntil) {
        }
        ASSERT_EQ(kill(tool.pid(), signal), 0);
        const ToolResult result = tool.wait();
        EXPECT_EQ(result.status, 128 + signal) << "run " << run << ", seed " << seed;
        bool leftOne = false;
        for (const std::string& name : dir_.entries()) {
            if (isTemporaryName(name)) {
                ADD_FAILURE() << name << " left by run " << run << ", seed " << seed;
                std::filesystem::remove(dir_.path(name));  // so that each run counts alone
                leftOne = true;
            }
        }
        runsLeavingOne += leftOne;
    }
    EXPECT_EQ(runsLeavingOne, 0) << "runs of " << runs << " that left a temporary file";
}

INSTANTIATE_TEST_SUITE_P(Table, SignalCleanup,
                         ::testing::Values(SignalCase{"Sigterm", SIGTERM, 20},
                                           SignalCase{"Sigint", SIGINT, 5},
                                           SignalCase{"Sighup", SIGHUP, 5},
                                           SignalCase{"Sigquit", SIGQUIT, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dmg::test
