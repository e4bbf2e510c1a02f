#include <gtest/gtest.h>

#include <string>

#include "data/DamageDocument.h"
#include "tests/support/ErrorText.h"
#include "tests/support/SampleImage.h"

namespace dmg::test {
namespace {

constexpr int kRecord = 4;

// The float fields the percentage command never scales: it must not even read them, so that a
// signalling NaN there is no invalid operation and keeps its bits.
class UnscaledSignallingNaN : public testing::TestWithParam<int> {};

TEST_P(UnscaledSignallingNaN, IsLeftAloneByAScaleOfTheWholeGrid) {
    const int column = GetParam();
    DamageDocument document;
    document.working() = patternImage();
    setSingleAt(document.working(), kRecord, column, 0x7F800001u);
    DamageImage expected = document.working();
    for (const int scaled : {13, 14, 16, 18}) {
        const Field field = fieldAtColumn(scaled);
        expected.record(kRecord).setSingle(field, expected.record(kRecord).single(field) * 2);
    }

    EXPECT_EQ(errorText([&] { document.ScaleBlock({1, kRecord, 22, kRecord}, 200); }), "no error");
    EXPECT_EQ(singleAt(document.working(), kRecord, column), 0x7F800001u);
    EXPECT_EQ(document.working(), expected);
}

INSTANTIATE_TEST_SUITE_P(FloatColumns, UnscaledSignallingNaN,
                         testing::Values(4, 5, 6, 7, 8, 9, 10, 11, 12, 19, 21),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Column" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace dmg::test
