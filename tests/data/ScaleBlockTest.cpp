/*
 * Checks DamageDocument::ScaleBlock, which multiplies the single-precision fields of in-use
 * records within a range of records and columns by a percent. The fixture turns each call into a
 * rectangle and records every (record, column) pair that the call reports as handled, whether it
 * is returned or carried by a ScaleStopped that is then rethrown. Each in-use record reports the
 * four columns 13, 14, 16 and 18 in that order, even when the block covers only some of them or
 * none. The tests compare exact bit patterns for rounding, NaN, infinity, signed zero and
 * denormals, and check where an overflow or invalid operation stops the work.
 */
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <utility>
#include <vector>

#include "data/DamageDocument.h"
#include "tests/support/ErrorText.h"
#include "tests/support/SampleImage.h"

namespace dmg::test {
namespace {

using Notifications = std::vector<std::pair<int, int>>;

class ScaleBlockTest : public testing::Test {
  protected:
    void SetUp() override { document.working() = patternImage(); }

    void scale(int top, int bottom, int left, int right, int percent) {
        try {
            // The arguments come in as top, bottom, left, right but the rectangle is built as
            // left, top, right, bottom.
            note(document.ScaleBlock({left, top, right, bottom}, percent));
        } catch (const ScaleStopped& stopped) {
            // Noted before rethrowing, so a stopped scale still shows the fields it reached; in
            // the overflow test these are the four fields of record 10.
            note(stopped.handled());
            throw;
        }
    }

    void note(const HandledFields& fields) {
        for (const RecordField& field : fields) {
            handled.emplace_back(field.record, columnOf(field.field));
        }
    }

    // Lists the four reported columns for each record in the order given, which is the order
    // ScaleBlock reports them.
    static Notifications allFourOf(std::initializer_list<int> records) {
        Notifications expected;
        for (const int r : records) {
            for (const int c : {13, 14, 16, 18}) {
                expected.emplace_back(r, c);
            }
        }
        return expected;
    }

    // Float multiplication here is exact for the factors 2 and 4 used below, because scaling by a
    // power of two without overflow loses no bits.
    static void multiplyExactly(DamageImage& image, int record, int column, float factor) {
        const float value = image.record(record).single(fieldAtColumn(column));
        image.record(record).setSingle(fieldAtColumn(column), value * factor);
    }

    DamageDocument document;
    Notifications handled;
};

struct RoundingCase {
    const char* name;
    // The raw bits of record 1's column 13 before the commands; after holds the expected bits once
    // they have all run.
    std::uint32_t before;
    std::vector<int> percents;  // one command each
    std::uint32_t after;
};

class ScaleBlockRounding : public ScaleBlockTest,
                           public testing::WithParamInterface<RoundingCase> {};

TEST_P(ScaleBlockRounding, RoundsTheExtendedProductToSingle) {
    // Only record 1's column 13 is changed, and every command scales just that one cell.
    setSingleAt(document.working(), 1, 13, GetParam().before);
    for (const int percent : GetParam().percents) {
        scale(1, 1, 13, 13, percent);
    }
    EXPECT_EQ(singleAt(document.working(), 1, 13), GetParam().after)
        << std::hex << singleAt(document.working(), 1, 13);
}

INSTANTIATE_TEST_SUITE_P(
    Bits, ScaleBlockRounding,
    testing::Values(
        // Rounding twice (to 64 bits, then to single) gives 402CFDF3, not the 402CFDF4 of once.
        RoundingCase{"FivePointOneAt53", 0x40A33333u, {53}, 0x402CFDF3u},
        RoundingCase{"MinusFivePointOneAt53", 0xC0A33333u, {53}, 0xC02CFDF3u},
        RoundingCase{"ThreeAtTenTwice", 0x40400000u, {10, 10}, 0x3CF5C290u},
        RoundingCase{"ThreeAtOne", 0x40400000u, {1}, 0x3CF5C28Fu},
        RoundingCase{"HundredKeepsEveryBit", 0x40A33333u, {100}, 0x40A33333u},
        RoundingCase{"LargestFiniteAtHundred", 0x7F7FFFFFu, {100}, 0x7F7FFFFFu},
        RoundingCase{"QuietNaNPassesThrough", 0x7FC01234u, {200}, 0x7FC01234u},
        RoundingCase{"NegativeQuietNaNPassesThrough", 0xFFC00001u, {37}, 0xFFC00001u},
        RoundingCase{"InfinityPassesThrough", 0x7F800000u, {1}, 0x7F800000u},
        RoundingCase{"MinusInfinityKeepsItsSign", 0xFF800000u, {400}, 0xFF800000u},
        RoundingCase{"MinusZeroStays", 0x80000000u, {300}, 0x80000000u},
        // Underflow is silent: half the smallest denormal is a tie, rounded to even zero.
        RoundingCase{"SmallestDenormalHalved", 0x00000001u, {50}, 0x00000000u},
        RoundingCase{"SmallestDenormalQuadrupled", 0x00000001u, {400}, 0x00000004u}),
    [](const testing::TestParamInfo<RoundingCase>& info) { return info.param.name; });

TEST_F(ScaleBlockTest, TwoCommandsAtFiftyEqualOneAtTwentyFive) {
    DamageDocument once;
    once.working() = patternImage();
    once.ScaleBlock({1, 1, 22, 30}, 25);
    scale(1, 30, 1, 22, 50);
    scale(1, 30, 1, 22, 50);
    // This shows the scaling really changed the image, so the equality after it compares two
    // results that both moved.
    EXPECT_NE(document.working(), patternImage());
    EXPECT_EQ(document.working(), once.working());
}

TEST_F(ScaleBlockTest, HundredPercentChangesNoBitButNotifiesEveryInUseRecord) {
    scale(1, 30, 1, 22, 100);
    EXPECT_EQ(document.working(), patternImage());
    Notifications expected;
    for (int r = 1; r <= 30; ++r) {
        // The unused record and the odd-flag record report nothing; the 28 other records out of 30
        // report four fields each.
        if (r != kPatternUnusedRecord && r != kPatternOddFlagRecord) {
            const Notifications four = allFourOf({r});
            expected.insert(expected.end(), four.begin(), four.end());
        }
    }
    EXPECT_EQ(handled, expected);
}

TEST_F(ScaleBlockTest, BlockScalesOnlyItsColumnsButNotifiesAllFourInOrder) {
    // Marking record 6 as not in use drops it from both the scaling and the reports.
    document.working().record(6).setByte(Field::inUse, 0);
    DamageImage expected = document.working();
    for (const int r : {5, 7}) {
        // Columns 10 to 16 cover 13, 14 and 16 but not 18, so column 18 keeps its value even
        // though it is still reported.
        for (const int c : {13, 14, 16}) {
            multiplyExactly(expected, r, c, 2.0f);
        }
    }
    scale(5, 7, 10, 16, 200);
    EXPECT_EQ(document.working(),
              expected);  // col18, coordinates, bytes, other records as they were
    EXPECT_EQ(handled, allFourOf({5, 7}));
}

TEST_F(ScaleBlockTest, OneCellOutsideTheScaledColumnsNotifiesWithoutScaling) {
    // Column 2 is none of the scaled columns, so nothing changes, yet record 3 still reports all
    // four fields.
    scale(3, 3, 2, 2, 400);
    EXPECT_EQ(document.working(), patternImage());
    EXPECT_EQ(handled, allFourOf({3}));
}

TEST_F(ScaleBlockTest, OverflowStopsAtTheFieldAndLeavesItAndTheRestUntouched) {
    // 1.0E38 times 4 is beyond the largest finite single, so record 11's column 13 overflows after
    // record 10 has been fully scaled.
    setSingleAt(document.working(), 11, 13, std::bit_cast<std::uint32_t>(1.0E38f));
    DamageImage expected = document.working();
    for (const int c : {13, 14, 16, 18}) {
        multiplyExactly(expected, 10, c, 4.0f);
    }
    EXPECT_EQ(errorText([&] { scale(10, 12, 13, 18, 400); }), "Floating point overflow");
    EXPECT_EQ(document.working(), expected);  // record 10 keeps its new values, 11 and 12 untouched
    EXPECT_EQ(handled, allFourOf({10}));
}

struct SignallingCase {
    const char* name;
    int nanColumn;
    int left;
    int right;
    std::size_t handledBefore;  // fields of the record notified before the NaN's
};

class ScaleBlockSignallingNaN : public ScaleBlockTest,
                                public testing::WithParamInterface<SignallingCase> {};

TEST_P(ScaleBlockSignallingNaN, IsAnInvalidOperationWhetherInTheBlockOrNot) {
    // The handled counts follow the column order 13, 14, 16, 18: a NaN at 13 stops before any
    // report, one at 18 after 3, one at 14 after 1. This holds even when the NaN lies outside the
    // block.
    setSingleAt(document.working(), 4, GetParam().nanColumn, 0xFF800002u);
    DamageImage before = document.working();
    EXPECT_EQ(errorText([&] { scale(4, 5, GetParam().left, GetParam().right, 100); }),
              "Invalid floating point operation");
    // With 100 percent nothing changes, so the whole image must match its earlier copy.
    EXPECT_EQ(document.working(), before);
    Notifications expected = allFourOf({4});
    expected.resize(GetParam().handledBefore);
    EXPECT_EQ(handled, expected);
}

INSTANTIATE_TEST_SUITE_P(Columns, ScaleBlockSignallingNaN,
                         testing::Values(SignallingCase{"InsideTheBlock", 13, 13, 18, 0},
                                         SignallingCase{"RightOfTheBlock", 18, 13, 13, 3},
                                         SignallingCase{"BlockInAnotherColumn", 14, 2, 2, 1}),
                         [](const testing::TestParamInfo<SignallingCase>& info) {
                             return info.param.name;
                         });

TEST_F(ScaleBlockTest, SignallingNaNOfARecordNotInUseIsNeverRead) {
    // The whole row is scaled, yet the record that is not in use is neither read nor reported.
    scale(kPatternOddFlagRecord, kPatternOddFlagRecord, 1, 22, 200);
    EXPECT_EQ(document.working(), patternImage());
    EXPECT_TRUE(handled.empty());
}

TEST_F(ScaleBlockTest, BottomAboveTopDoesNothing) {
    // A bottom of 7 above a top of 8 names no record.
    scale(8, 7, 1, 22, 400);
    EXPECT_EQ(document.working(), patternImage());
    EXPECT_TRUE(handled.empty());
}

TEST_F(ScaleBlockTest, RecordNumbersOutsideTheFileNameNoRecord) {
    // Both ranges fall entirely outside records 1 to 30, so they report nothing.
    scale(31, INT_MAX, 1, 22, 100);
    scale(INT_MIN, 0, 1, 22, 100);
    EXPECT_TRUE(handled.empty());
    // The full int range is cut to records 1 to 30, so the 28 in-use records report 112 fields,
    // from (1,13) to (30,18).
    scale(INT_MIN, INT_MAX, 1, 22, 100);
    EXPECT_EQ(handled.size(), 28u * 4u);
    EXPECT_EQ(handled.front(), std::make_pair(1, 13));
    EXPECT_EQ(handled.back(), std::make_pair(30, 18));
}

// A percent of 0 never comes from the slider, but 0 x infinity must still not pass silently.
TEST_F(ScaleBlockTest, ZeroTimesInfinityIsAnInvalidOperation) {
    // Column 13 is scaled to zero and reported first, then column 14's infinity times 0 stops the
    // call, leaving its bits as they were.
    setSingleAt(document.working(), 2, 14, 0xFF800000u);
    EXPECT_EQ(errorText([&] { scale(2, 2, 13, 14, 0); }), "Invalid floating point operation");
    EXPECT_EQ(document.working().record(2).single(Field::col13), 0.0f);
    EXPECT_EQ(singleAt(document.working(), 2, 14), 0xFF800000u);
    EXPECT_EQ(handled, (Notifications{{2, 13}}));
}

}  // namespace
}  // namespace dmg::test
