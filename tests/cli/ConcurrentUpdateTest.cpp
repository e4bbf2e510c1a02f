#include <gtest/gtest.h>

#include "ToolRun.h"

namespace dmg::cli::testing {
namespace {

constexpr int kPairs = 100;
constexpr int kImportPairs = 25;
constexpr float kStartValue = 120.0f;

DamageImage StartImage() {
    DamageImage image;
    image.record(1).setByte(Field::inUse, 1);
    image.record(1).setSingle(Field::col13, kStartValue);
    return image;
}

std::vector<std::string> HalveCol13(const std::string& path) {
    return {"scale", "--records", "1", "--columns", "13", "--percent", "50", path};
}

// Two runs that read, change and write one file, started together, must give what they give
// one after the other: the second waits for the first's save instead of losing its update.
TEST(ConcurrentUpdate, TwoScalesOfOneFileBothCount) {
    TempFolder dir;
    const std::string path = dir.path("a.dat");
    DamageImage expected = StartImage();
    expected.record(1).setSingle(Field::col13, kStartValue / 4);
    int lost = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        dir.write("a.dat", StartImage().bytes);
        StartedTool first(HalveCol13(path));
        StartedTool second(HalveCol13(path));
        const ToolResult firstResult = first.wait();
        const ToolResult secondResult = second.wait();
        ASSERT_EQ(firstResult.status, 0) << firstResult.err;
        ASSERT_EQ(secondResult.status, 0) << secondResult.err;
        lost += dir.readText("a.dat") != ImageBytes(expected);
    }
    EXPECT_EQ(lost, 0) << "pairs of " << kPairs << " that lost an update";
}

// An import whose base is its output is a read-change-write of that file like a scale.
TEST(ConcurrentUpdate, AnImportIntoItsBaseAndAScaleBothCount) {
    TempFolder dir;
    const std::string path = dir.path("a.dat");
    dir.write("values.csv", "record,col2\n1,77\n");
    const std::vector<std::string> import{
        "import", "--base", path, dir.path("values.csv"), "-o", dir.path("./a.dat")};
    DamageImage expected = StartImage();
    expected.record(1).setByte(Field::col2, 77);
    expected.record(1).setSingle(Field::col13, kStartValue / 2);
    int lost = 0;
    for (int pair = 0; pair < kImportPairs; ++pair) {
        dir.write("a.dat", StartImage().bytes);
        StartedTool scale(HalveCol13(path));
        StartedTool importing(import);
        const ToolResult scaleResult = scale.wait();
        const ToolResult importResult = importing.wait();
        ASSERT_EQ(scaleResult.status, 0) << scaleResult.err;
        ASSERT_EQ(importResult.status, 0) << importResult.err;
        lost += dir.readText("a.dat") != ImageBytes(expected);
    }
    EXPECT_EQ(lost, 0) << "pairs of " << kImportPairs << " that lost an update";
}

}  // namespace
}  // namespace dmg::cli::testing
