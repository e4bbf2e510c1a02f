// The canvas against a reference drawn pixel by pixel with QImage::setPixel from the drawing
// rules alone: random sequences of fills, lines and arcs with random pens and colours, on images
// of every small size, in each 32-bit format and with scan lines longer than the image is wide.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "hitbox/Canvas.h"

namespace dmg::test {
namespace {

using hitbox::Canvas;
using hitbox::CanvasState;
using hitbox::Colour;

// Checks the hit-box canvas against ReferenceCanvas, which restates the drawing rules pixel by
// pixel: each round plays the same random fills, lines and arcs on a StridedImage through Canvas
// and on a plain QImage through the reference, then compares every pixel, checks that no slack
// pixel changed and that CanvasState ends at the last line's end point. OpaquePixel reads a
// Colour's low byte as red, the next as green and the third as blue, ignores the top byte and
// returns a fully opaque QRgb.
QRgb OpaquePixel(Colour colour) {
    return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// The drawing rules restated as plainly as possible: every pixel is judged on its own.
class ReferenceCanvas {
  public:
    explicit ReferenceCanvas(QImage& image) : image_(image) {}

    // Clamps the half-open rectangle to the image, so a right at or left of left, or a bottom at
    // or above top, paints nothing; long long keeps far coordinates from overflowing.
    void fill(long long left, long long top, long long right, long long bottom, Colour colour) {
        for (long long y = std::max(top, 0LL); y < std::min<long long>(bottom, image_.height());
             ++y) {
            for (long long x = std::max(left, 0LL); x < std::min<long long>(right, image_.width());
                 ++x) {
                image_.setPixel(static_cast<int>(x), static_cast<int>(y), OpaquePixel(colour));
            }
        }
    }

    // Each pixel of the thin line, its target left out, the minor coordinate rounded to the
    // nearest pixel with halves away from the start, is a pen square reaching up and left.
    void line(long long x0, long long y0, long long x1, long long y1, long long width,
              Colour colour) {
        // The step count is the longer axis, so a line of zero length paints nothing and the end
        // point is never painted.
        const long long dx = x1 - x0;
        const long long dy = y1 - y0;
        const long long steps = std::max(std::llabs(dx), std::llabs(dy));
        for (long long i = 0; i < steps; ++i) {
            const long long x = x0 + along(i, dx, steps);
            const long long y = y0 + along(i, dy, steps);
            // The square starts width/2 up and left of the point: width 4 covers x-2 to x+1, width
            // 3 covers x-1 to x+1.
            fill(x - width / 2, y - width / 2, x - width / 2 + width, y - width / 2 + width,
                 colour);
        }
    }

    void arc(long long l, long long t, long long r, long long b, long long xs, long long ys,
             long long xe, long long ye, long long width, Colour colour) {
        // Normalising lets corners given in either order describe the same rectangle.
        if (l > r) {
            std::swap(l, r);
        }
        if (t > b) {
            std::swap(t, b);
        }
        // Angles are measured from the centre in doubled coordinates, so a centre between pixels
        // stays an integer.
        const long double start = angle(2 * xs - (l + r), 2 * ys - (t + b));
        long double sweep = turn(start, angle(2 * xe - (l + r), 2 * ye - (t + b)));
        // A zero sweep or equal start and end points means the whole ellipse.
        if (sweep == 0 || (xs == xe && ys == ye)) {
            sweep = 2 * std::numbers::pi_v<long double>;
        }
        const long long a = r - l;
        const long long c = b - t;
        for (int y = 0; y < image_.height(); ++y) {
            for (int x = 0; x < image_.width(); ++x) {
                // Pixel centre in doubled units: l=0, r=4, x=1 gives 2+1-4 = -1, half a pixel left
                // of the centre at 2.
                const long long dx = 2LL * x + 1 - (l + r);
                const long long dy = 2LL * y + 1 - (t + b);
                // (dx/a)² + (dy/c)² <= 1 multiplied out; a and c are full widths, matching the
                // doubled dx and dy.
                const bool inOuter = dx * dx * c * c + dy * dy * a * a <= a * a * c * c;
                // Shrinking the doubled width by 2*width removes one pen width on each side; with
                // no room left there is no hole and the ellipse is filled.
                const long long ia = a - 2 * width;
                const long long ic = c - 2 * width;
                const bool inHole =
                    ia > 0 && ic > 0 && dx * dx * ic * ic + dy * dy * ia * ia < ia * ia * ic * ic;
                // Counter-clockwise from the start, since angle negates dy for downward-growing
                // rows.
                const bool inSweep = (xs == xe && ys == ye) || turn(start, angle(dx, dy)) <= sweep;
                // Edge pixels of the ellipse are still clipped to the bounding rectangle.
                const bool inRectangle = l <= x && x < r && t <= y && y < b;
                if (inRectangle && inOuter && !inHole && inSweep) {
                    image_.setPixel(x, y, OpaquePixel(colour));
                }
            }
        }
    }

  private:
    // Rounds i*|distance|/steps to the nearest integer with halves up in magnitude, then restores
    // the sign: distance 1 over 4 steps gives 0, 1, 1, 1 for i = 0 to 3, since 0.5 rounds to 1.
    static long long along(long long i, long long distance, long long steps) {
        const long long magnitude = (2 * i * std::llabs(distance) + steps) / (2 * steps);
        return distance < 0 ? -magnitude : magnitude;
    }
    static long double angle(long long dx, long long dy) {
        return std::atan2(static_cast<long double>(-dy), static_cast<long double>(dx));
    }
    // Result lies in [0, 2π): the counter-clockwise turn from one angle to the other.
    static long double turn(long double from, long double to) {
        const long double full = 2 * std::numbers::pi_v<long double>;
        const long double value = std::fmod(to - from, full);
        return value < 0 ? value + full : value;
    }

    QImage& image_;
};

// An image whose scan lines are longer than its width, inside a buffer that shows any pixel
// written beyond the image's right edge.
struct StridedImage {
    // Extra pixels at the end of each scan line that the canvas must leave alone.
    static constexpr int kSlack = 5;
    static constexpr QRgb kUntouched = 0xFF010203;

    // buffer is declared before image, so it is filled with kUntouched before the QImage wraps its
    // memory; the QImage does not own it.
    StridedImage(int width, int height, QImage::Format format)
        : buffer(static_cast<std::size_t>((width + kSlack) * height), kUntouched),
          image(reinterpret_cast<uchar*>(buffer.data()), width, height,
                (width + kSlack) * static_cast<int>(sizeof(QRgb)), format) {}

    // Checks only columns from the image width to the stride, the part no drawing may touch.
    bool slackUntouched() const {
        const int stride = image.width() + kSlack;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = image.width(); x < stride; ++x) {
                if (buffer[static_cast<std::size_t>(y * stride + x)] != kUntouched) {
                    return false;
                }
            }
        }
        return true;
    }

    std::vector<QRgb> buffer;
    QImage image;
};

class CanvasReferenceTest : public ::testing::TestWithParam<unsigned> {
  protected:
    int between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
    // Mostly near the image, so that shapes cross its edges, coincide and collapse; now and
    // then far outside it.
    int coordinate(int extent) {
        // One value in ten lies far outside; the rest lie within six pixels of the image.
        return between(0, 9) == 0 ? between(-200, 200) : between(-6, extent + 6);
    }

    // Seeded by the parameter, so each seed replays the same sequence.
    std::mt19937 random_{GetParam()};
};

TEST_P(CanvasReferenceTest, EveryCallPaintsExactlyTheReferencePixels) {
    constexpr QImage::Format kFormats[] = {QImage::Format_RGB32, QImage::Format_ARGB32,
                                           QImage::Format_ARGB32_Premultiplied};
    for (int round = 0; round < 12; ++round) {
        const int width = between(1, 24);
        const int height = between(1, 24);
        const QImage::Format format = kFormats[between(0, 2)];
        StridedImage drawn(width, height, format);
        QImage expected(width, height, format);
        // Both images start as kUntouched, so pixels neither side paints compare equal.
        expected.fill(StridedImage::kUntouched);
        for (int y = 0; y < height; ++y) {
            std::fill_n(reinterpret_cast<QRgb*>(drawn.image.scanLine(y)), width,
                        StridedImage::kUntouched);
        }
        CanvasState state;
        ReferenceCanvas reference(expected);
        long long x = 0;
        long long y = 0;
        std::string calls;
        {
            // Closing the block destroys the canvas before any pixel is compared.
            Canvas canvas(drawn.image, state);
            for (int call = 0; call < 40; ++call) {
                const Colour colour = static_cast<Colour>(random_());
                // Widths below one are passed to the canvas, while the reference draws them with a
                // one-pixel pen.
                const int penWidth = between(-1, 5);
                canvas.SetPenColor(colour);
                canvas.SetBrushColor(colour);
                canvas.SetPenWidth(penWidth);
                const long long pen = std::max(penWidth, 1);
                auto drawLine = [&](int x0, int y0, int x1, int y1) {
                    canvas.MoveTo(x0, y0);
                    canvas.LineTo(x1, y1);
                    reference.line(x0, y0, x1, y1, pen, colour);
                    // The last line's end point is the current position state must show
                    // afterwards.
                    x = x1;
                    y = y1;
                };
                const int kind = between(0, 5);
                const int l = coordinate(width);
                const int t = coordinate(height);
                // Fills of the whole image and lines across its full height come often: the
                // canvas holds those back.
                const int r = between(0, 3) == 0 ? width + between(0, 3) : coordinate(width);
                const int b = between(0, 3) == 0 ? height + between(0, 3) : coordinate(height);
                calls += std::to_string(kind) + "(" + std::to_string(l) + "," + std::to_string(t) +
                         "," + std::to_string(r) + "," + std::to_string(b) + ") pen " +
                         std::to_string(penWidth) + "\n";
                switch (kind) {
                    case 0:
                        canvas.FillRect(l, t, r, b);
                        reference.fill(l, t, r, b, colour);
                        break;
                    case 1:
                        // Left and top at or below zero must paint as a fill from the corner.
                        canvas.FillRect(between(-3, 0), between(-3, 0), r, b);
                        reference.fill(0, 0, r, b, colour);
                        break;
                    case 2:  // a vertical line from the top edge down, as the grid's are
                        drawLine(l, between(-3, 0), l, b);
                        break;
                    case 3:
                        drawLine(l, t, r, b);
                        break;
                    default: {
                        // Kind 4 draws a whole ellipse by giving equal start and end points; kind
                        // 5 draws a partial arc.
                        const bool whole = kind == 4;
                        const int xs = coordinate(width);
                        const int ys = coordinate(height);
                        const int xe = whole ? xs : coordinate(width);
                        const int ye = whole ? ys : coordinate(height);
                        // Corner circles come in a few sizes with changing pens, as a box's.
                        const bool small = between(0, 1) == 0;
                        const int right = small ? l + between(0, 7) : r;
                        const int bottom = small ? t + between(0, 7) : b;
                        canvas.Arc(l, t, right, bottom, xs, ys, xe, ye);
                        reference.arc(l, t, right, bottom, xs, ys, xe, ye, pen, colour);
                        break;
                    }
                }
            }
        }
        // The trace lists every call, so a failing seed can be read back without rerunning it.
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", format " +
                     std::to_string(format) + ", calls:\n" + calls);
        EXPECT_TRUE(drawn.slackUntouched());
        for (int py = 0; py < height; ++py) {
            for (int px = 0; px < width; ++px) {
                // ASSERT stops at the first mismatching pixel instead of reporting hundreds.
                ASSERT_EQ(drawn.image.pixel(px, py), expected.pixel(px, py))
                    << "at " << px << ", " << py;
            }
        }
        EXPECT_EQ(state.x, x);
        EXPECT_EQ(state.y, y);
    }
}

// Seeds 1 to 40; the range's upper bound is exclusive.
INSTANTIATE_TEST_SUITE_P(Seeds, CanvasReferenceTest, ::testing::Range(1u, 41u));

TEST(CanvasFormatTest, ImagesOfOtherDepthsAreRefused) {
    // A 16-bit format, outside the 32-bit formats the canvas draws on.
    QImage picture(4, 4, QImage::Format_RGB16);
    CanvasState state;
    EXPECT_THROW(Canvas(picture, state), std::invalid_argument);
}

}  // namespace
}  // namespace dmg::test
