// A low limit on open descriptors (ulimit -n) makes the batches smaller, down to one file at a
// time, and every file is still scaled. A save needs two descriptors beyond the standard streams
// (its lock, and its folder or its temporary file). The tool starts with the standard streams
// alone, and the parameter is what the limit leaves beyond them: "ulimit -n 20" is 17 here.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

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
        return RunTool(args, withDescriptorsLeft(GetParam()));
    }

    // How many of the files do not hold expected's bytes.
    int filesOtherThan(const DamageImage& expected) const {
        int others = 0;
        for (int i = 0; i < kFiles; ++i) {
            others += dir.read(std::to_string(i) + "damage.dat") != bytesOf(expected);
        }
        return others;
    }

    TempFolder dir;
};

TEST_P(UnderADescriptorLimit, EveryFileIsScaled) {
    const ToolResult result = scaleAll();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    DamageImage scaled = ImageWithCol13(120.0f);
    scaled.record(1).setSingle(Field::col13, 60.0f);
    EXPECT_EQ(filesOtherThan(scaled), 0) << "unscaled";
    EXPECT_EQ(dir.entries().size(), static_cast<std::size_t>(kFiles)) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(DescriptorsLeft, UnderADescriptorLimit,
                         testing::Values(2, 3, 5, 17, 97, 129));

// Every command that writes a file needs no more than a batch of one: two beyond the standard
// streams.
struct WritingCommand {
    const char* name;
    std::vector<std::string> (*args)(const TempFolder& dir);
};

void PrintTo(const WritingCommand& param, std::ostream* out) {
    *out << param.name;
}

class WithTwoDescriptorsLeft : public testing::TestWithParam<WritingCommand> {};

TEST_P(WithTwoDescriptorsLeft, TheCommandWritesItsFile) {
    TempFolder dir;
    const DamageImage image = ImageWithCol13(120.0f);
    dir.write("base.dat", image.bytes);
    dir.write("old.dat", ImageWithCol13(1.0f).bytes);
    const ToolResult dumped = RunTool({"dump", dir.path("base.dat")});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    dir.write("base.csv", dumped.out);
    const ToolResult result = RunTool(GetParam().args(dir), withDescriptorsLeft(2));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(dir.read("old.dat"), bytesOf(image));
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"base.csv", "base.dat", "old.dat"}));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WithTwoDescriptorsLeft,
    testing::Values(
        WritingCommand{"ScaleIntoAnotherFile",
                       [](const TempFolder& dir) -> std::vector<std::string> {
                           return {"scale", "--records",        "1",   "--columns",
                                   "13",    "--percent",        "100", dir.path("base.dat"),
                                   "-o",    dir.path("old.dat")};
                       }},
        WritingCommand{
            "ImportOverAnotherFile",
            [](const TempFolder& dir) -> std::vector<std::string> {
                return {"import", "--base",           dir.path("base.dat"), dir.path("base.csv"),
                        "-o",     dir.path("old.dat")};
            }},
        WritingCommand{
            "ImportOverItsBase",
            [](const TempFolder& dir) -> std::vector<std::string> {
                dir.write("old.dat", ImageWithCol13(1.0f).bytes);
                return {"import", "--base",           dir.path("old.dat"), dir.path("base.csv"),
                        "-o",     dir.path("old.dat")};
            }}),
    [](const testing::TestParamInfo<WritingCommand>& info) { return info.param.name; });

// With one descriptor left a file can be locked but not written: each file says so and is left
// as it was.
class UnderTheLeastLimit : public UnderADescriptorLimit {};

TEST_P(UnderTheLeastLimit, EveryFileFailsAndIsLeftAsItWas) {
    if (kSanitizedBuild) {
        GTEST_SKIP() << "the sanitizers' type checks open a pipe, for which one descriptor leaves "
                        "no room";
    }
    const ToolResult result = scaleAll();
    EXPECT_EQ(result.status, 1);
    std::istringstream lines(result.err);
    int told = 0;
    for (std::string line; std::getline(lines, line);) {
        told += line.ends_with("damage.dat: Too many open files");
    }
    EXPECT_EQ(told, kFiles) << result.err.substr(0, 400);
    EXPECT_EQ(filesOtherThan(ImageWithCol13(120.0f)), 0) << "changed";
    EXPECT_EQ(dir.entries().size(), static_cast<std::size_t>(kFiles)) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P(DescriptorsLeft, UnderTheLeastLimit, testing::Values(1));

}  // namespace
}  // namespace dmg::test
