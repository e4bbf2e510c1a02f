/*
 * Checks how the hitbox Canvas draws on a 16 by 16 QImage through a CanvasState that outlives it.
 * The areas covered are lines and where they leave the pen, wide pens, arcs, rectangle fills,
 * clipping at the 32-bit limits, and the drawing order of held-back fills. Each test ends the
 * block holding its Canvas before it reads any pixel. Pixels are compared as 0xBBGGRR values from
 * PixelAt, so kInk is pure red and kPaper is the black the fixture fills with.
 */
#include "hitbox/Canvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "PictureSupport.h"

namespace dmg::test {
namespace {

using hitbox::Canvas;
using hitbox::CanvasState;
using hitbox::Colour;

constexpr Colour kPaper = 0x000000;
constexpr Colour kInk = 0x0000FF;
// The extreme coordinates below make any span such as kMax - kMin too large for a 32-bit int, so
// only a clipped line can pass.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

class CanvasTest : public ::testing::Test {
  protected:
    // Every pixel starts as kPaper. Only the pen colour is set here, and width and brush keep
    // their CanvasState defaults unless a test changes them.
    CanvasTest() : picture(16, 16, QImage::Format_RGB32) {
        picture.fill(Qt::black);
        pen.penColour = kInk;
    }

    // The scan runs row by row, so the pairs come out ordered by y first; the slanted-line test
    // sorts them by x before comparing.
    std::vector<std::pair<int, int>> InkedPixels() const {
        std::vector<std::pair<int, int>> pixels;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (PixelAt(picture, x, y) == kInk) {
                    pixels.emplace_back(x, y);
                }
            }
        }
        return pixels;
    }

    QImage picture;
    CanvasState pen;
};

struct LineCase {
    const char* name;
    int x0, y0, x1, y1;
    // The expected box of ink; {16, 16, -1, -1} is what BoundsOf returns on this picture when
    // nothing is inked.
    PixelBounds inked;
};

class StraightLineTest : public CanvasTest, public ::testing::WithParamInterface<LineCase> {};

// The target pixel is left out in every direction: Right from x 2 to 8 inks 2..7, and Left from 8
// to 2 inks 8 down to 3. The pen then sits on the target.
TEST_P(StraightLineTest, LeavesOutItsTargetAndMovesThere) {
    const LineCase& c = GetParam();
    {
        Canvas canvas(picture, pen);
        canvas.MoveTo(c.x0, c.y0);
        canvas.LineTo(c.x1, c.y1);
    }
    EXPECT_EQ(BoundsOf(picture, kInk), c.inked);
    EXPECT_EQ(pen.x, c.x1);
    EXPECT_EQ(pen.y, c.y1);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, StraightLineTest,
    ::testing::Values(LineCase{"Right", 2, 5, 8, 5, {2, 5, 7, 5}},
                      LineCase{"Left", 8, 5, 2, 5, {3, 5, 8, 5}},
                      LineCase{"Down", 4, 1, 4, 9, {4, 1, 4, 8}},
                      LineCase{"Up", 4, 9, 4, 1, {4, 2, 4, 9}},
                      LineCase{"ToItselfDrawsNothing", 4, 4, 4, 4, {16, 16, -1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// With width 2, the line on row 5 from column 2 gains row 4 and column 1, never row 6 or column 8:
// the extra width lies above and left of the path.
TEST_F(CanvasTest, WidePenReachesUpAndLeft) {
    pen.penWidth = 2;
    {
        Canvas canvas(picture, pen);
        canvas.MoveTo(2, 5);
        canvas.LineTo(8, 5);
    }
    EXPECT_EQ(BoundsOf(picture, kInk), (PixelBounds{1, 4, 7, 5}));
}

// The four columns 0 to 3 each get one pixel and column 4, the target's, gets none. The row steps
// up at columns 1 and 3.
TEST_F(CanvasTest, SlantedLineHasOnePixelPerColumn) {
    {
        Canvas canvas(picture, pen);
        canvas.MoveTo(0, 0);
        canvas.LineTo(4, 2);
    }
    const std::vector<std::pair<int, int>> expected{{0, 0}, {1, 1}, {2, 1}, {3, 2}};
    std::vector<std::pair<int, int>> inked = InkedPixels();
    std::sort(inked.begin(), inked.end());
    EXPECT_EQ(inked, expected);
}

// The first line runs corner to corner through the whole picture and the second crosses it along
// row 3, both from and to the int32 limits.
TEST_F(CanvasTest, LineAcrossTheWholeIntegerRangeIsClipped) {
    {
        Canvas canvas(picture, pen);
        canvas.MoveTo(kMin + 1, kMin + 1);
        canvas.LineTo(kMax, kMax);
        canvas.MoveTo(kMin, 3);
        canvas.LineTo(kMax, 3);
    }
    std::vector<std::pair<int, int>> inked = InkedPixels();
    EXPECT_EQ(inked.size(), 16u + 15u);  // the diagonal and row 3, which share (3, 3)
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(PixelAt(picture, k, k), kInk);
        EXPECT_EQ(PixelAt(picture, k, 3), kInk);
    }
}

// Start and end radials at the same point (12, 12) give a full ellipse. Its rectangle 2..10 by
// 3..9 inks only up to column 9 and row 8, leaving out the right and bottom edges as FillRect
// does.
TEST_F(CanvasTest, EqualArcEndsDrawTheWholeEllipseInsideTheRectangle) {
    {
        Canvas canvas(picture, pen);
        canvas.MoveTo(1, 1);
        canvas.Arc(2, 3, 10, 9, 12, 12, 12, 12);
    }
    EXPECT_EQ(BoundsOf(picture, kInk), (PixelBounds{2, 3, 9, 8}));
    EXPECT_EQ(PixelAt(picture, 5, 5), kPaper);  // an outline, not a disc
    for (const auto& [x, y] : InkedPixels()) {  // symmetric about the rectangle's centre
        // Mirroring about the centre maps column x to 11 - x (2 to 9) and row y to 11 - y (3 to
        // 8).
        EXPECT_EQ(PixelAt(picture, 11 - x, y), kInk) << x << "," << y;
        EXPECT_EQ(PixelAt(picture, x, 11 - y), kInk) << x << "," << y;
    }
    // Arc leaves the pen where MoveTo put it.
    EXPECT_EQ(pen.x, 1);
    EXPECT_EQ(pen.y, 1);
}

TEST_F(CanvasTest, ArcRunsCounterClockwiseFromStartToEnd) {
    {
        Canvas canvas(picture, pen);
        // From the right radial up to the top radial: the upper right quarter.
        canvas.Arc(0, 0, 16, 16, 16, 8, 8, 0);
    }
    const std::vector<std::pair<int, int>> inked = InkedPixels();
    ASSERT_FALSE(inked.empty());
    for (const auto& [x, y] : inked) {
        EXPECT_GE(x, 8);
        EXPECT_LT(y, 8);
    }
    EXPECT_EQ(PixelAt(picture, 15, 7), kInk);
    EXPECT_EQ(PixelAt(picture, 8, 0), kInk);
}

TEST_F(CanvasTest, FillRectLeavesOutRightAndBottomEdges) {
    pen.brushColour = kInk;
    {
        Canvas canvas(picture, pen);
        // The rectangle 2..6 by 3..5 fills columns 2 to 5 and rows 3 to 4.
        canvas.FillRect(2, 3, 6, 5);
    }
    EXPECT_EQ(BoundsOf(picture, kInk), (PixelBounds{2, 3, 5, 4}));
}

// The canvas holds back whole-image fills with the full-height columns and full-width rows drawn
// over them; drawn at once, each call on a canvas of its own, the picture must be the same.
TEST_F(CanvasTest, HeldBackFillsColumnsAndRowsKeepTheDrawingOrder) {
    struct Fill {
        Colour colour;
        int left, top, right, bottom;
    };
    // The order matters: each checked pixel below takes the colour of the last fill covering it.
    const std::vector<Fill> fills{
        {0x101010, 0, 0, 16, 16},  // the background
        {0x202020, 3, 0, 5, 16},   // a column over it
        {0x303030, 0, 2, 16, 4},   // a row over the column
        {0x404040, 8, 0, 9, 16},   // a column after a row goes over the row
        {0x505050, 0, 10, 16, 11}, {0x606060, 0, 3, 16, 5},  // a row over part of an earlier row
        {0x707070, 6, 6, 7, 7},                              // a pixel among them
        {0x808080, 0, 0, 16, 1},  // a row on the first line, where the others are copied from
        {0x909090, 0, 12, 16, 13},
    };
    // With eachOnItsOwn set, every fill gets a new Canvas, so nothing can be held back across two
    // fills. Otherwise one Canvas takes them all. The reset before emplace ends the old canvas
    // before the next one opens on the same image.
    const auto draw = [&](QImage& image, bool eachOnItsOwn) {
        // One state serves all canvases of a drawing, so the brush colour set through each canvas
        // persists into the next.
        CanvasState state;
        std::optional<Canvas> canvas;
        for (const Fill& fill : fills) {
            if (eachOnItsOwn || !canvas) {
                canvas.reset();
                canvas.emplace(image, state);
            }
            canvas->SetBrushColor(fill.colour);
            canvas->FillRect(fill.left, fill.top, fill.right, fill.bottom);
        }
    };
    // Neither image is filled here; the first fill covers all 16 by 16 pixels.
    QImage together(16, 16, QImage::Format_RGB32);
    QImage apart(16, 16, QImage::Format_RGB32);
    draw(together, false);
    draw(apart, true);
    EXPECT_EQ(together, apart);
    EXPECT_EQ(PixelAt(together, 8, 3), 0x606060u);   // the later row over the column
    EXPECT_EQ(PixelAt(together, 8, 2), 0x404040u);   // the column over the earlier row
    EXPECT_EQ(PixelAt(together, 4, 15), 0x202020u);  // a copied row keeps the column
    // Row 0 was last filled by 0x808080; the earlier columns covering (4, 0) come before it.
    EXPECT_EQ(PixelAt(together, 4, 0), 0x808080u);
}

// A pen of width 3 and figures spanning the whole int32 range must still reach exactly the four
// image edges, with nothing wrapping around.
TEST_F(CanvasTest, HugeFiguresAreClippedToTheImage) {
    pen.brushColour = kInk;
    pen.penWidth = 3;
    {
        Canvas canvas(picture, pen);
        canvas.FillRect(kMin, kMin, kMax, kMax);
        canvas.Arc(kMin, kMin, kMax, kMax, 0, 0, 0, 0);
        canvas.MoveTo(kMin, kMax);
        canvas.LineTo(kMax, kMin);
    }
    EXPECT_EQ(BoundsOf(picture, kInk), (PixelBounds{0, 0, 15, 15}));
}

// A null QImage has no pixels, yet each call is accepted and LineTo still moves the pen to its
// target.
TEST_F(CanvasTest, ImageWithoutPixelsTakesEveryCall) {
    QImage none;
    Canvas canvas(none, pen);
    canvas.FillRect(0, 0, 10, 10);
    canvas.MoveTo(0, 0);
    canvas.LineTo(5, 7);
    canvas.Arc(0, 0, 6, 6, 1, 1, 1, 1);
    EXPECT_EQ(pen.x, 5);
    EXPECT_EQ(pen.y, 7);
}

}  // namespace
}  // namespace dmg::test
