/*
 * Tests the hit-box viewer's geometry: where the origin lies for a picture size, how a model
 * coordinate in thousandths becomes a pixel offset at a given pixels-per-unit, how a pixel becomes
 * a model point, which field pair a view and corner kind write, and how FindPoint picks a record
 * near a point. Arithmetic faults are expected as errors whose texts errorText captures. The
 * FindPoint cases share a fixture image and ViewerState, which FindPoint writes with what it
 * found.
 */
#include "hitbox/ViewGeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "PictureSupport.h"
#include "data/Error.h"
#include "tests/support/ErrorText.h"

namespace dmg::test {
namespace {

using dmg::Field;
using hitbox::CornerKind;
using hitbox::FindPoint;
using hitbox::HitBoxView;
using hitbox::ModelPoint;
using hitbox::OriginX;
using hitbox::OriginY;
using hitbox::SelectedFields;
using hitbox::SelectFields;
using hitbox::ToModel;
using hitbox::ToPixelX;
using hitbox::ToPixelY;
using hitbox::ViewerState;

// The origin is half the width across and two fifths of the height down. For 511 x 19 the column
// is 255, half of 511 rounded down, while two fifths of 19 is 7.6 and the row is 8.
TEST(OriginTest, MidWidthAndTwoFifthsDown) {
    EXPECT_EQ(OriginX({500, 500}), 250);
    EXPECT_EQ(OriginY({500, 500}), 200);
    EXPECT_EQ(OriginX({511, 19}), 255);
    EXPECT_EQ(OriginY({511, 19}), 8);
    EXPECT_EQ(OriginY({0, 0}), 0);
}

// A coordinate counts thousandths of a unit, so 1000 at 14 pixels a unit is 14 pixels. At one
// pixel a unit 1999 gives 1 and -1999 gives -1, so the quotient truncates toward zero. The
// vertical offset is negated.
TEST(ToPixelTest, OffsetsAreTruncatedTowardTheOrigin) {
    EXPECT_EQ(ToPixelX(1000, 14), 14);
    EXPECT_EQ(ToPixelY(-500, 14), 7);  // half a unit down lies 7 rows below
    EXPECT_EQ(ToPixelX(1999, 1), 1);
    EXPECT_EQ(ToPixelX(-1999, 1), -1);
    EXPECT_EQ(ToPixelY(1999, 1), -1);
}

// 200000000 × 14 exceeds the 32-bit range. Negating the least 32-bit value also fails, but the
// horizontal offset needs no negation and divides cleanly.
TEST(ToPixelTest, ProductAndNegationAreChecked) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(dmg::test::errorText([] { ToPixelX(200000000, 14); }), "Integer overflow");
    EXPECT_EQ(dmg::test::errorText([] { ToPixelY(-200000000, 14); }), "Integer overflow");
    EXPECT_EQ(dmg::test::errorText([&] { ToPixelY(kMin, 1); }), "Integer overflow");
    EXPECT_EQ(ToPixelX(kMin, 1), kMin / 1000);
}

// (300 − 250) / 14 and (200 − 150) / 14 are both 50/14. For (278, 172) both offsets are 28 pixels,
// two units, and only the nearest single must equal 2.
TEST(ToModelTest, EachQuotientOnItsOwn) {
    const ModelPoint p = ToModel(300, 150, 14, {500, 500});
    EXPECT_EQ(p.h, 3.5714285714285716);
    EXPECT_EQ(p.v, 3.5714285714285716);
    // 6 / 14 - 250 / 14 formed with a 64-bit significand; in plain double arithmetic it would be
    // -17.428571428571431, which a comparison within a few units in the last place lets pass.
    const ModelPoint r = ToModel(6, 400, 14, {500, 500});
    EXPECT_EQ(r.h, -17.428571428571427);
    EXPECT_EQ(r.v, -14.285714285714286);
    const ModelPoint q = ToModel(278, 172, 14, {500, 500});
    EXPECT_EQ(static_cast<float>(q.h), 2.0f);
    EXPECT_EQ(static_cast<float>(q.v), 2.0f);
}

// With a zero unit, which error is raised depends on the numerators, and these cases pin the two
// texts.
TEST(ToModelTest, NoUnitIsAFloatingPointDivisionError) {
    EXPECT_EQ(dmg::test::errorText([] {
                  ToModel(0, 0, 0, {500, 10});
              }),
              "Floating point division by zero");
    EXPECT_EQ(dmg::test::errorText([] {
                  ToModel(3, 4, 0, {1, 10});
              }),
              "Invalid floating point operation");
}

// A view and corner kind, and the two fields SelectFields must return as horizontal and vertical.
struct PairCase {
    HitBoxView view;
    CornerKind kind;
    Field horizontal;
    Field vertical;
};

class SelectFieldsTest : public ::testing::TestWithParam<PairCase> {};

// The whole image is compared, so writing any field or record besides the expected pair fails.
TEST_P(SelectFieldsTest, WritesThePairOfTheViewAndKindOnly) {
    dmg::DamageImage image;
    const PairCase& c = GetParam();
    SelectedFields fields = SelectFields(image, c.view, c.kind, 30);
    fields.horizontal.store(1.5L);
    fields.vertical.store(-2.5L);

    dmg::DamageImage expected;
    expected.record(30).setSingle(c.horizontal, 1.5f);
    expected.record(30).setSingle(c.vertical, -2.5f);
    EXPECT_EQ(image, expected);
}

// Top pairs X with Y, right side Y with Z, back side X with Z.
INSTANTIATE_TEST_SUITE_P(
    AllPairs, SelectFieldsTest,
    ::testing::Values(
        PairCase{HitBoxView::Top, CornerKind::FirstCorner, Field::corner1X, Field::corner1Y},
        PairCase{HitBoxView::Top, CornerKind::SecondCorner, Field::corner2X, Field::corner2Y},
        PairCase{HitBoxView::Top, CornerKind::Point, Field::pointX, Field::pointY},
        PairCase{HitBoxView::RightSide, CornerKind::FirstCorner, Field::corner1Y, Field::corner1Z},
        PairCase{HitBoxView::RightSide, CornerKind::SecondCorner, Field::corner2Y, Field::corner2Z},
        PairCase{HitBoxView::RightSide, CornerKind::Point, Field::pointY, Field::pointZ},
        PairCase{HitBoxView::BackSide, CornerKind::FirstCorner, Field::corner1X, Field::corner1Z},
        PairCase{HitBoxView::BackSide, CornerKind::SecondCorner, Field::corner2X, Field::corner2Z},
        PairCase{HitBoxView::BackSide, CornerKind::Point, Field::pointX, Field::pointZ}));

// Find returns the record number found, or -1.
class FindPointTest : public ::testing::Test {
  protected:
    int Find(double h, double v) { return FindPoint(h, v, image, state); }

    dmg::DamageImage image;
    ViewerState state;
};

// From the first corner at (1, 1), 1.09 and 0.91 are 0.09 away and match, while 1.11 or 0.89 is
// 0.11 away and misses. A miss resets foundRecord to 0 and foundKind to None.
TEST_F(FindPointTest, StrictlyWithinATenthInBothDirections) {
    PutRecord(image, 4, {1, 1, 0}, {3, -1, 0}, {5, 5, 0});
    EXPECT_EQ(Find(1.09, 0.91), 4);
    EXPECT_EQ(state.foundKind, CornerKind::FirstCorner);
    EXPECT_EQ(Find(1.11, 1.0), -1);
    EXPECT_EQ(Find(1.0, 0.89), -1);
    EXPECT_EQ(state.foundRecord, 0);
    EXPECT_EQ(state.foundKind, CornerKind::None);
    EXPECT_EQ(Find(5.05, 4.95), 4);
    EXPECT_EQ(state.foundKind, CornerKind::Point);
}

// Records 2 and 7 both have a field at (1, 1) and 7 wins. Its first corner at (0, 0) misses, so
// its second corner is reported.
TEST_F(FindPointTest, HighestRecordWinsWithItsFirstMatchingKind) {
    PutRecord(image, 2, {1, 1, 0}, {1, 1, 0}, {1, 1, 0});
    PutRecord(image, 7, {0, 0, 0}, {1, 1, 0}, {1, 1, 0});
    PutRecord(image, 9, {1, 1, 0}, {3, 3, 0}, {1, 1, 0}, 2);
    EXPECT_EQ(Find(1.0, 1.0), 7);
    EXPECT_EQ(state.foundRecord, 7);
    EXPECT_EQ(state.foundKind, CornerKind::SecondCorner);
}

// In the right side view the first corner (1, 2, 3) is found at (2, 3), not at (1, 2).
TEST_F(FindPointTest, ComparesInTheCurrentView) {
    PutRecord(image, 1, {1, 2, 3}, {9, 9, 9}, {9, 9, 9});
    state.currentView = HitBoxView::RightSide;
    EXPECT_EQ(Find(2.0, 3.0), 1);
    EXPECT_EQ(Find(1.0, 2.0), -1);
}

// The horizontal is compared first. With Y a NaN, (7, 7) misses on X and never reads Y, while (1,
// 1) matches on X and the NaN comparison raises the error. Once X is a NaN every pick fails, until
// clearing inUse skips the record.
TEST_F(FindPointTest, NaNInUseFailsWhenItIsComparedAgainst) {
    PutRecord(image, 3, {1, 1, 0}, {3, 3, 0}, {5, 5, 0});
    image.record(3).setSingleBits(Field::corner1Y, 0x7FC00000);
    EXPECT_EQ(Find(7.0, 7.0), -1);  // no horizontal within reach: the vertical NaN is not read
    EXPECT_EQ(dmg::test::errorText([&] { Find(1.0, 1.0); }), "Invalid floating point operation");

    image.record(3).setSingleBits(Field::corner1X, 0x7F800001);
    EXPECT_EQ(dmg::test::errorText([&] { Find(7.0, 7.0); }), "Invalid floating point operation");

    image.record(3).setByte(Field::inUse, 0);
    EXPECT_EQ(Find(7.0, 7.0), -1);
}

}  // namespace
}  // namespace dmg::test
