/*
 * Tests drawPicture, which paints the hit-box viewer's client area. It lays a silver background
 * and a yellow grid one unit apart through the origin, then draws the box, corner circles and
 * white point marker of each in-use record in a colour chosen by its record number. Draw makes a
 * fresh magenta image and runs drawPicture through a Canvas bound to the fixture's pen. The tests
 * then inspect the picture, state.unitPixels and the pen that drawPicture leaves behind. Failing
 * fields are written as raw float bits, and the tests check the error text and how far the picture
 * got before it stopped.
 */
#include "hitbox/HitBoxDrawing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <bit>
#include <limits>
#include <string>
#include <vector>

#include "PictureSupport.h"
#include "data/Error.h"
#include "tests/support/ErrorText.h"

namespace dmg::test {
namespace {

using hitbox::Canvas;
using hitbox::CanvasState;
using hitbox::ClientSize;
using hitbox::Colour;
using hitbox::drawPicture;
using hitbox::HitBoxView;
using hitbox::kBlack;
using hitbox::kSilver;
using hitbox::kWhite;
using hitbox::kYellow;
using hitbox::ViewerState;

// The same colours appear in the RecordColourTest table below.
constexpr Colour kRecord3Green = 0x00B400;
constexpr Colour kRecord4Green = 0x00F000;
constexpr Colour kRecord5Blue = 0x2C0000;
constexpr Colour kRecord7Blue = 0xA40000;
constexpr Colour kRecord9Red = 0x00021C;

// Far from the origin, so that a record's point marker stays clear of its box.
constexpr Position kFarPoint{-10, -10, -10};

// Inclusive of last when the step lands on it: Every(12, 488, 14) yields 35 values, since 12 + 14
// × 34 = 488.
std::vector<int> Every(int first, int last, int step) {
    std::vector<int> values;
    for (int v = first; v <= last; v += step) {
        values.push_back(v);
    }
    return values;
}

class PictureTest : public ::testing::Test {
  protected:
    // The picture of a client area; window height 535 is the outer height of a 500-high client.
    void Draw(ClientSize client = {500, 500}, std::int32_t windowHeight = 535) {
        // Magenta is none of the expected colours, so any pixel drawPicture fails to cover shows
        // up in OnlyBackgroundAndGrid.
        picture = QImage(client.width, client.height, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        Canvas canvas(picture, pen);
        drawPicture(canvas, image, state, client, windowHeight);
    }

    std::string DrawExpectingError(ClientSize client = {500, 500},
                                   std::int32_t windowHeight = 535) {
        // The picture, state and pen keep whatever the failing draw left in them, which the
        // failure tests then inspect.
        return dmg::test::errorText([&] { Draw(client, windowHeight); });
    }

    std::vector<int> ColumnsOf(Colour colour, int row) const {
        std::vector<int> columns;
        for (int x = 0; x < picture.width(); ++x) {
            if (PixelAt(picture, x, row) == colour) {
                columns.push_back(x);
            }
        }
        return columns;
    }

    std::vector<int> RowsOf(Colour colour, int column) const {
        std::vector<int> rows;
        for (int y = 0; y < picture.height(); ++y) {
            if (PixelAt(picture, column, y) == colour) {
                rows.push_back(y);
            }
        }
        return rows;
    }

    // A pixel of any other colour means a record or some stray figure was drawn.
    bool OnlyBackgroundAndGrid() const {
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const Colour c = PixelAt(picture, x, y);
                if (c != kSilver && c != kYellow) {
                    return false;
                }
            }
        }
        return true;
    }

    // Left default, this image draws as the bare grid, which the first test checks.
    dmg::DamageImage image;
    ViewerState state;
    CanvasState pen;
    QImage picture;
};

// At 14 pixels a unit the origin lies at column 250 (12 + 14 × 17) and row 200 (4 + 14 × 14), with
// y growing upward: the corner (1, 1) lands at (264, 186).
TEST_F(PictureTest, GridLinesOneUnitApartThroughTheOrigin) {
    Draw();
    EXPECT_EQ(state.unitPixels, 14);
    // Row 5 and column 5 lie between grid lines.
    EXPECT_EQ(ColumnsOf(kYellow, 5), Every(12, 488, 14));
    EXPECT_EQ(RowsOf(kYellow, 5), Every(4, 494, 14));
    EXPECT_EQ(ColumnsOf(kYellow, 5).size(), 35u);
    EXPECT_TRUE(OnlyBackgroundAndGrid());
    EXPECT_EQ(pen.penWidth, 1);
    EXPECT_EQ(pen.penColour, kBlack);
}

TEST_F(PictureTest, LastColumnBeyondTheLineCountGetsNoLine) {
    // At width 510 the origin moves to column 255, so the lines start at 3. The next place a line
    // would fall, 507, stays silver.
    Draw({510, 500});
    EXPECT_EQ(ColumnsOf(kYellow, 5), Every(3, 493, 14));
    EXPECT_EQ(PixelAt(picture, 507, 5), kSilver);
}

TEST_F(PictureTest, HorizontalLinesFollowTheWindowHeightNotTheClientHeight) {
    // Twice a window height of 100 gives 14 lines, the last at row 186; the client is taller.
    Draw({500, 500}, 100);
    EXPECT_EQ(RowsOf(kYellow, 5), Every(4, 186, 14));
}

// In-use bytes 0, 2 and 255 all leave the picture identical to the one with no records.
TEST_F(PictureTest, RecordsNotInUseAreNotDrawn) {
    Draw();
    const QImage empty = picture;
    PutRecord(image, 1, {1, 1, 1}, {3, -1, 0}, {2, 2, 2}, 0);
    PutRecord(image, 2, {1, 1, 1}, {3, -1, 0}, {2, 2, 2}, 2);
    PutRecord(image, 30, {1, 1, 1}, {3, -1, 0}, {2, 2, 2}, 255);
    Draw();
    EXPECT_EQ(picture, empty);
}

TEST_F(PictureTest, CornerCircleLiesInsideItsRectangle) {
    // Coinciding corners: no edge, only the circle around (264, 186).
    PutRecord(image, 4, {1, 1, 0}, {1, 1, 0}, kFarPoint);
    Draw();
    // The circle reaches 3 pixels up and left of (264, 186) but only 2 right and down.
    EXPECT_EQ(BoundsOf(picture, kRecord4Green), (PixelBounds{261, 183, 266, 188}));
    EXPECT_NE(PixelAt(picture, 264, 186), kRecord4Green);  // the circle is hollow
}

TEST_F(PictureTest, BoxEdgesAreTwoPixelsWideAndStartAtTheFirstCorner) {
    PutRecord(image, 4, {1, 1, 0}, {3, -1, 0}, kFarPoint);
    Draw();
    EXPECT_EQ(PixelAt(picture, 264, 186), kRecord4Green);
    // The edges from (264, 186) to (292, 214) are inked on the line and one pixel above or left of
    // it, as a width-2 pen does in CanvasTest.
    EXPECT_EQ(RowsOf(kRecord4Green, 275), (std::vector<int>{185, 186, 213, 214}));
    EXPECT_EQ(ColumnsOf(kRecord4Green, 200), (std::vector<int>{263, 264, 291, 292}));
}

TEST_F(PictureTest, HigherRecordIsDrawnOverLowerOne) {
    // Both records share one box, so record 9, drawn later, covers every pixel of record 3's
    // colour.
    PutRecord(image, 9, {1, 1, 0}, {3, -1, 0}, kFarPoint);
    PutRecord(image, 3, {1, 1, 0}, {3, -1, 0}, kFarPoint);
    Draw();
    EXPECT_EQ(PixelAt(picture, 275, 186), kRecord9Red);
    EXPECT_FALSE(Contains(picture, kRecord3Green));
}

TEST_F(PictureTest, ClientTooLowForTheZoomFailsAfterTheFill) {
    // A 20-pixel-high client and window make drawPicture fail after the background is already
    // laid.
    EXPECT_EQ(DrawExpectingError({500, 20}, 20), "Division by zero");
    EXPECT_EQ(BoundsOf(picture, kSilver), (PixelBounds{0, 0, 499, 19}));
    EXPECT_EQ(state.unitPixels, 0);  // the mouse conversions fail with it until the next picture
}

TEST_F(PictureTest, FarBoxIsClippedToTheImage) {
    // The second corner lies about two million pixels away, right of and below the origin:
    // only the top and the left edge cross the picture.
    PutRecord(image, 4, {0, 0, 0}, {150000, -150000, 0}, kFarPoint);
    Draw();
    // Left 247 and top 197 are the first corner's circle at the origin; right and bottom stop at
    // the image edge, 499.
    EXPECT_EQ(BoundsOf(picture, kRecord4Green), (PixelBounds{247, 197, 499, 499}));
    EXPECT_EQ(PixelAt(picture, 499, 200), kRecord4Green);
    EXPECT_EQ(PixelAt(picture, 250, 499), kRecord4Green);
}

struct ColourCase {
    int record;
    Colour colour;
};

class RecordColourTest : public PictureTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(RecordColourTest, BoxHasTheColourOfItsRecordNumber) {
    PutRecord(image, GetParam().record, {1, 1, 0}, {3, -1, 0}, kFarPoint);
    Draw();
    // (275, 186) lies on the top edge between the corners, so only the edge colour shows there.
    EXPECT_EQ(PixelAt(picture, 275, 186), GetParam().colour);
}

// Records 13 and 15 expect the same colour, as do 17 and 30.
INSTANTIATE_TEST_SUITE_P(
    AllGroups, RecordColourTest,
    ::testing::Values(ColourCase{1, 0x003C00}, ColourCase{2, 0x007800}, ColourCase{3, 0x00B400},
                      ColourCase{4, 0x00F000}, ColourCase{5, 0x2C0000}, ColourCase{6, 0x680000},
                      ColourCase{7, 0xA40000}, ColourCase{8, 0xE00000}, ColourCase{9, 0x00021C},
                      ColourCase{10, 0x000258}, ColourCase{11, 0x000294}, ColourCase{12, 0x0002D0},
                      ColourCase{13, 0x00FF00}, ColourCase{15, 0x00FF00}, ColourCase{16, 0x000080},
                      ColourCase{17, 0x808080}, ColourCase{30, 0x808080}));

struct ViewCase {
    const char* name;
    HitBoxView view;
    PixelBounds circle;
};

class ViewTest : public PictureTest, public ::testing::WithParamInterface<ViewCase> {};

// Both corners sit at (1, 2, 3), so the single circle marks the two fields the view plots. Top
// plots (1, 2) at (264, 172), RightSide plots (2, 3) at (278, 158), and BackSide plots (1, 3) at
// (264, 158), each circle reaching 3 pixels up and left and 2 down and right.
TEST_P(ViewTest, ViewChoosesTheFieldsOfTheCorner) {
    PutRecord(image, 4, {1, 2, 3}, {1, 2, 3}, kFarPoint);
    state.currentView = GetParam().view;
    Draw();
    EXPECT_EQ(BoundsOf(picture, kRecord4Green), GetParam().circle);
}

INSTANTIATE_TEST_SUITE_P(
    AllViews, ViewTest,
    ::testing::Values(ViewCase{"TopTakesXY", HitBoxView::Top, {261, 169, 266, 174}},
                      ViewCase{"RightSideTakesYZ", HitBoxView::RightSide, {275, 155, 280, 160}},
                      ViewCase{"BackSideTakesXZ", HitBoxView::BackSide, {261, 155, 266, 160}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MarkerCase {
    const char* name;
    Position point;
    PixelBounds marker;
};

class PointMarkerTest : public PictureTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(PointMarkerTest, MarkerSpansNinetyNineToHundredAndOneHundredths) {
    // The record's box sits far down and left at (-8, -8) to (-7, -7), so only the marker is
    // white.
    PutRecord(image, 1, {-8, -8, 0}, {-7, -7, 0}, GetParam().point);
    Draw();
    EXPECT_EQ(BoundsOf(picture, kWhite), GetParam().marker);
}

INSTANTIATE_TEST_SUITE_P(
    Points, PointMarkerTest,
    ::testing::Values(
        // 1.98 and 2.02 units: columns 277 and 278, a short line with a circle at each end.
        MarkerCase{"OnTheHorizontalAxis", {2, 0, 0}, {274, 197, 280, 202}},
        MarkerCase{"AtTheOriginOneCircle", {0, 0, 0}, {247, 197, 252, 202}},
        // Columns 388 to 391, rows 131 (0.99 x 5) up to 130 (1.01 x 5).
        MarkerCase{"GrowsWithDistance", {10, 5, 0}, {385, 127, 393, 133}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    dmg::Field field;
    std::uint32_t bits;
    const char* message;
    // When true, record 5's box is already drawn before the failure.
    bool boxDrawn;  // the failure lies in the point marker
};

std::uint32_t Bits(float value) {
    // These are the raw bits of the float, so setSingleBits can store exact NaN, infinity or huge
    // values.
    return std::bit_cast<std::uint32_t>(value);
}

class FailingRecordTest : public PictureTest, public ::testing::WithParamInterface<FailureCase> {
  protected:
    void SetUp() override {
        // Record 3 is drawn before the failing record 5 and record 7 after it. Record 5's point
        // (5, 5, 0) is drawn as a marker only after its box.
        PutRecord(image, 3, {-6, 6, 0}, {-4, 4, 0}, kFarPoint);
        PutRecord(image, 5, {1, 1, 0}, {3, -1, 0}, {5, 5, 0});
        PutRecord(image, 7, {-6, -1, 0}, {-4, -3, 0}, kFarPoint);
        image.record(5).setSingleBits(GetParam().field, GetParam().bits);
    }
};

// Drawing stops at record 5. The pen keeps the last colour set, the box colour or the marker's
// white, and width 2.
TEST_P(FailingRecordTest, PictureEndsAtTheFailingRecord) {
    EXPECT_EQ(DrawExpectingError(), GetParam().message);
    EXPECT_TRUE(Contains(picture, kRecord3Green));
    EXPECT_EQ(Contains(picture, kRecord5Blue), GetParam().boxDrawn);
    EXPECT_FALSE(Contains(picture, kRecord7Blue));
    EXPECT_EQ(pen.penColour, GetParam().boxDrawn ? kWhite : kRecord5Blue);
    EXPECT_EQ(pen.penWidth, 2);
}

constexpr std::uint32_t kQuietNaN = 0x7FC00000;
constexpr std::uint32_t kSignallingNaN = 0x7F800001;
constexpr const char* kInvalid = "Invalid floating point operation";
constexpr const char* kOverflow = "Integer overflow";

INSTANTIATE_TEST_SUITE_P(
    Coordinates, FailingRecordTest,
    ::testing::Values(
        FailureCase{"QuietNaN", dmg::Field::corner1X, kQuietNaN, kInvalid, false},
        FailureCase{"SignallingNaN", dmg::Field::corner1Y, kSignallingNaN, kInvalid, false},
        FailureCase{"Infinity", dmg::Field::corner2X, Bits(std::numeric_limits<float>::infinity()),
                    kInvalid, false},
        FailureCase{"Beyond64Bits", dmg::Field::corner2Y, Bits(1e30f), kInvalid, false},
        // Rounded thousandfold beyond 32 bits.
        FailureCase{"Beyond32Bits", dmg::Field::corner1X, Bits(3e6f), kOverflow, false},
        // 2e8 thousandths fit, their product with 14 pixels does not.
        FailureCase{"PixelProduct", dmg::Field::corner2Y, Bits(2e5f), kOverflow, false},
        FailureCase{"NaNInPoint", dmg::Field::pointX, kQuietNaN, kInvalid, true},
        FailureCase{"PixelProductInPoint", dmg::Field::pointY, Bits(2e5f), kOverflow, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed picture leaves the pen at width 2, so the next picture's first grid line covers columns
// 11 and 12 and starts at row 3 instead of 4.
TEST_F(PictureTest, FailedPictureLeavesTheNextGridTwoPixelsWide) {
    PutRecord(image, 1, {1, 1, 0}, {2, 2, 0}, kFarPoint);
    image.record(1).setSingleBits(dmg::Field::corner1X, kQuietNaN);
    EXPECT_EQ(DrawExpectingError(), kInvalid);

    // With in-use 0, the broken record is skipped and the picture completes.
    image.record(1).setByte(dmg::Field::inUse, 0);
    Draw();
    EXPECT_EQ(ColumnsOf(kYellow, 7).front(), 11);
    EXPECT_EQ(ColumnsOf(kYellow, 7)[1], 12);
    EXPECT_EQ(RowsOf(kYellow, 7).front(), 3);

    Draw();  // the complete picture set the pen back to 1
    EXPECT_EQ(ColumnsOf(kYellow, 7), Every(12, 488, 14));
}

}  // namespace
}  // namespace dmg::test
