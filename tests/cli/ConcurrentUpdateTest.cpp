#include <gtest/gtest.h>

#include "ToolRun.h"

namespace dmg::test {
namespace {

constexpr int kPairs = 100;
constexpr int kImportPairs = 25;
constexpr float kStartValue = 120.0f;

std::vector<std::string> HalveCol13(const std::string& path) {
    return {"scale", "--records", "1", "--columns", "13", "--percent", "50", path};
}

// Runs the two commands side by side on a fresh a.dat, pairs times, and counts the pairs whose
// result is not the expected one, what the two give one after the other.
int PairsLosingAnUpdate(const TempFolder& dir, const std::vector<std::string>& firstArgs,
                        const std::vector<std::string>& secondArgs, const DamageImage& expected,
                        int pairs) {
    int lost = 0;
    for (int pair = 0; pair < pairs; ++pair) {
        dir.write("a.dat", ImageWithCol13(kStartValue).bytes);
        StartedTool first(firstArgs);
        StartedTool second(secondArgs);
        for (StartedTool* tool : {&first, &second}) {
            const ToolResult result = tool->wait();
            EXPECT_EQ(result.status, 0) << result.err;
        }
        lost += dir.read("a.dat") != bytesOf(expected);
    }
    return lost;
}

// Two runs that read, change and write one file, started together, must give what they give
// one after the other: the second waits for the first's save instead of losing its update.
TEST(ConcurrentUpdate, TwoScalesOfOneFileBothCount) {
    TempFolder dir;
    const std::string path = dir.path("a.dat");
    DamageImage expected = ImageWithCol13(kStartValue);
    expected.record(1).setSingle(Field::col13, kStartValue / 4);
    EXPECT_EQ(PairsLosingAnUpdate(dir, HalveCol13(path), HalveCol13(path), expected, kPairs), 0)
        << "pairs of " << kPairs << " that lost an update";
}

// An import whose base is its output is a read-change-write of that file like a scale.
TEST(ConcurrentUpdate, AnImportIntoItsBaseAndAScaleBothCount) {
    TempFolder dir;
    const std::string path = dir.path("a.dat");
    dir.write("values.csv", "record,col2\n1,77\n");
    const std::vector<std::string> import{
        "import", "--base", path, dir.path("values.csv"), "-o", dir.path("./a.dat")};
    DamageImage expected = ImageWithCol13(kStartValue);
    expected.record(1).setByte(Field::col2, 77);
    expected.record(1).setSingle(Field::col13, kStartValue / 2);
    EXPECT_EQ(PairsLosingAnUpdate(dir, HalveCol13(path), import, expected, kImportPairs), 0)
        << "pairs of " << kImportPairs << " that lost an update";
}

// Every command that writes a file holds its lock while it writes it, whatever the road: one that
// only writes OUT waits for another program's lock on OUT as an in-place update does.
struct LockedWrite {
    const char* name;
    std::vector<std::string> (*args)(const TempFolder& dir);
};

class WriteWhileLocked : public testing::TestWithParam<LockedWrite> {};

TEST_P(WriteWhileLocked, WaitsUntilTheOtherProgramLetsGoOfTheFile) {
    TempFolder dir;
    dir.write("in.dat", ImageWithCol13(kStartValue).bytes);
    dir.write("values.csv", "record,col2\n1,77\n");
    dir.write("out.dat", ImageWithCol13(kStartValue).bytes);
    const Bytes old = dir.read("out.dat");
    HeldLock held(dir.path("out.dat"));
    StartedTool tool(GetParam().args(dir));
    EXPECT_TRUE(StillRunningAfterAMoment(tool)) << "wrote without waiting for the lock";
    EXPECT_EQ(dir.read("out.dat"), old);
    held.release();
    const ToolResult result = tool.wait();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(dir.read("out.dat"), old);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.dat", "out.dat", "values.csv"}));
}

INSTANTIATE_TEST_SUITE_P(
    Roads, WriteWhileLocked,
    testing::Values(LockedWrite{"ScaleInPlace",
                                [](const TempFolder& d) { return HalveCol13(d.path("out.dat")); }},
                    LockedWrite{"ScaleIntoAnotherFile",
                                [](const TempFolder& d) {
                                    std::vector<std::string> args = HalveCol13(d.path("in.dat"));
                                    args.insert(args.end(), {"-o", d.path("out.dat")});
                                    return args;
                                }},
                    LockedWrite{
                        "ImportIntoAnotherFile",
                        [](const TempFolder& d) {
                            return std::vector<std::string>{
                                "import", "--base",         d.path("in.dat"), d.path("values.csv"),
                                "-o",     d.path("out.dat")};
                        }}),
    [](const testing::TestParamInfo<LockedWrite>& info) { return info.param.name; });

}  // namespace
}  // namespace dmg::test
