// A command that writes a file another program holds locked waits for it without blocking in
// the kernel: it says once, after a moment, that it waits, and gives up after --wait SECONDS.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "ToolRun.h"

namespace dmg::test {
namespace {

using Clock = std::chrono::steady_clock;

// The args member is a plain function pointer that receives the fixture's folder, so the paths are
// built at test time inside that folder. The captureless lambdas in the table convert to this
// pointer type.
struct WaitingWrite {
    const char* name;
    std::vector<std::string> (*args)(const TempFolder& dir);
};

void PrintTo(const WaitingWrite& param, std::ostream* out) {
    *out << param.name;
}

// Appends "--wait" and the given seconds only when present. For example, "1" adds "--wait" "1",
// and nullopt leaves the command without a limit.
std::vector<std::string> WithWait(std::vector<std::string> args,
                                  const std::optional<std::string>& seconds) {
    if (seconds) {
        args.insert(args.end(), {"--wait", *seconds});
    }
    return args;
}

class WaitForALock : public testing::TestWithParam<WaitingWrite> {
  protected:
    void SetUp() override {
        // out.dat starts equal to ImageWithCol13(120), so expectUntouched can rebuild that image
        // and compare against it.
        dir.write("in.dat", ImageWithCol13(120.0f).bytes);
        dir.write("out.dat", ImageWithCol13(120.0f).bytes);
        dir.write("values.csv", "record,col2\n1,77\n");
    }

    std::string waitingLine() const {
        return "dmgtool: waiting for " + dir.path("out.dat") + ", which another program is using\n";
    }

    void expectUntouched() const {
        EXPECT_EQ(dir.read("out.dat"), bytesOf(ImageWithCol13(120.0f)));
        // The exact listing also proves that no temporary or extra file was left behind.
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.dat", "out.dat", "values.csv"}));
    }

    TempFolder dir;
};

TEST_P(WaitForALock, WaitZeroFailsAtOnceAndTouchesNothing) {
    const HeldLock held(dir.path("out.dat"));
    const ToolResult result = RunTool(WithWait(GetParam().args(dir), "0"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "dmgtool: " + dir.path("out.dat") + ": File in use by another program\n");
    expectUntouched();
}

TEST_P(WaitForALock, WaitSecondsSaysOnceThatItWaitsThenGivesUp) {
    const HeldLock held(dir.path("out.dat"));
    const Clock::time_point start = Clock::now();
    const ToolResult result = RunTool(WithWait(GetParam().args(dir), "1"));
    // At least a full second must pass, which shows the tool waited for --wait 1 instead of
    // failing at once.
    EXPECT_GE(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, waitingLine() + "dmgtool: " + dir.path("out.dat") +
                              ": File in use by another program (waited 1 s)\n");
    expectUntouched();
}

TEST_P(WaitForALock, WithoutALimitItWaitsUntilTheLockIsGoneAndSaysSoOnce) {
    HeldLock held(dir.path("out.dat"));
    // StartedTool runs the tool in the background while this test keeps holding the lock.
    StartedTool tool(WithWait(GetParam().args(dir), std::nullopt));
    EXPECT_TRUE(StillRunningAfterAMoment(tool));
    // Let go once the tool has said that it waits, however slowly a busy machine starts it.
    for (int tries = 0; tries < 300 && tool.errSoFar().empty(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    held.release();
    const ToolResult result = tool.wait();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, waitingLine());
    // The file differs only if the write happened, and that can only be after release().
    EXPECT_NE(dir.read("out.dat"), bytesOf(ImageWithCol13(120.0f)));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WaitForALock,
    testing::Values(WaitingWrite{"ScaleInPlace",
                                 [](const TempFolder& d) {
                                     return std::vector<std::string>{
                                         "scale", "--records", "1",  "--columns",
                                         "13",    "--percent", "50", d.path("out.dat")};
                                 }},
                    WaitingWrite{
                        "ImportIntoAnotherFile",
                        [](const TempFolder& d) {
                            return std::vector<std::string>{
                                "import", "--base",         d.path("in.dat"), d.path("values.csv"),
                                "-o",     d.path("out.dat")};
                        }}),
    [](const testing::TestParamInfo<WaitingWrite>& info) { return info.param.name; });

}  // namespace
}  // namespace dmg::test
