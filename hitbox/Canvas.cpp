#include "hitbox/Canvas.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace hitbox {

namespace {

// Lines and arcs may reach far outside the image: their arithmetic is done wide, never wrapped.
__extension__ using Int128 = __int128;

std::int64_t signOf(std::int64_t value) {
    return (value > 0) - (value < 0);
}

QColor toQColor(Colour colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

constexpr long double kFullTurn = 2 * std::numbers::pi_v<long double>;

// Whether the pixel centre (dx, dy) lies in the ellipse of radii (a, b), everything doubled.
template <typename T>
bool InsideEllipse(std::int64_t dx, std::int64_t dy, std::int64_t a, std::int64_t b,
                   bool strictly) {
    const T x = dx;
    const T y = dy;
    const T lhs = x * x * T(b) * T(b) + y * y * T(a) * T(a);
    const T rhs = T(a) * T(a) * T(b) * T(b);
    return strictly ? lhs < rhs : lhs <= rhs;
}

// The counter-clockwise turn from one angle to another, in [0, 2 pi).
long double turnFrom(long double from, long double to) {
    const long double turn = std::fmod(to - from, kFullTurn);
    return turn < 0 ? turn + kFullTurn : turn;
}

// The angle of a vector given in screen directions (rows grow downward), counter-clockwise on
// the screen from the right.
long double screenAngle(std::int64_t dx, std::int64_t dy) {
    return std::atan2(static_cast<long double>(-dy), static_cast<long double>(dx));
}

}  // namespace

Canvas::Canvas(QImage& image, CanvasState& state) : image_(image), state_(state) {
    // A window without client area has a null image: there is nothing to paint on.
    if (!image_.isNull()) {
        painter_.begin(&image_);
        painter_.setRenderHint(QPainter::Antialiasing, false);
    }
}

void Canvas::MoveTo(std::int32_t x, std::int32_t y) {
    state_.x = x;
    state_.y = y;
}

void Canvas::LineTo(std::int32_t x, std::int32_t y) {
    const std::int64_t x0 = state_.x;
    const std::int64_t y0 = state_.y;
    const std::int64_t x1 = x;
    const std::int64_t y1 = y;
    MoveTo(x, y);
    if (x0 == x1 && y0 == y1) {
        return;
    }
    if (x0 != x1 && y0 != y1) {
        slantedLine(x0, y0, x1, y1);
        return;
    }
    const std::int64_t lastX = x1 - signOf(x1 - x0);
    const std::int64_t lastY = y1 - signOf(y1 - y0);
    penSquares(std::min(x0, lastX), std::min(y0, lastY), std::max(x0, lastX), std::max(y0, lastY));
}

void Canvas::Arc(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                 std::int32_t xStart, std::int32_t yStart, std::int32_t xEnd, std::int32_t yEnd) {
    std::int64_t l = left;
    std::int64_t t = top;
    std::int64_t r = right;
    std::int64_t b = bottom;
    if (l > r) {
        std::swap(l, r);
    }
    if (t > b) {
        std::swap(t, b);
    }
    if (l == r || t == b) {
        return;
    }
    // Doubled coordinates keep the centre and the radii whole numbers.
    const std::int64_t outerA = r - l;
    const std::int64_t outerB = b - t;
    const std::int64_t innerA = outerA - 2 * penWidth();
    const std::int64_t innerB = outerB - 2 * penWidth();
    const bool hasHole = innerA > 0 && innerB > 0;
    // Exact below 2^31 on both axes; wider rectangles, which only absurd coordinates make, are
    // measured in extended precision.
    const bool exact = outerA < (std::int64_t{1} << 31) && outerB < (std::int64_t{1} << 31);
    auto onStroke = [&](std::int64_t dx, std::int64_t dy) {
        if (exact) {
            return InsideEllipse<Int128>(dx, dy, outerA, outerB, false) &&
                   !(hasHole && InsideEllipse<Int128>(dx, dy, innerA, innerB, true));
        }
        return InsideEllipse<long double>(dx, dy, outerA, outerB, false) &&
               !(hasHole && InsideEllipse<long double>(dx, dy, innerA, innerB, true));
    };

    const bool wholeEllipse = xStart == xEnd && yStart == yEnd;
    long double startAngle = 0;
    long double sweep = kFullTurn;
    if (!wholeEllipse) {
        startAngle =
            screenAngle(2 * std::int64_t{xStart} - (l + r), 2 * std::int64_t{yStart} - (t + b));
        sweep = turnFrom(startAngle, screenAngle(2 * std::int64_t{xEnd} - (l + r),
                                                 2 * std::int64_t{yEnd} - (t + b)));
        if (sweep == 0) {
            sweep = kFullTurn;  // start and end on one radial
        }
    }

    const std::int64_t firstColumn = std::max<std::int64_t>(l, 0);
    const std::int64_t endColumn = std::min<std::int64_t>(r, image_.width());
    const std::int64_t firstRow = std::max<std::int64_t>(t, 0);
    const std::int64_t endRow = std::min<std::int64_t>(b, image_.height());
    for (std::int64_t row = firstRow; row < endRow; ++row) {
        const std::int64_t dy = 2 * row + 1 - (t + b);
        std::int64_t runStart = -1;
        for (std::int64_t column = firstColumn; column <= endColumn; ++column) {
            bool painted = false;
            if (column < endColumn) {
                const std::int64_t dx = 2 * column + 1 - (l + r);
                painted = onStroke(dx, dy) &&
                          (wholeEllipse || turnFrom(startAngle, screenAngle(dx, dy)) <= sweep);
            }
            if (painted && runStart < 0) {
                runStart = column;
            } else if (!painted && runStart >= 0) {
                fillPixels(runStart, row, column, row + 1, state_.penColour);
                runStart = -1;
            }
        }
    }
}

void Canvas::FillRect(std::int32_t left, std::int32_t top, std::int32_t right,
                      std::int32_t bottom) {
    fillPixels(left, top, right, bottom, state_.brushColour);
}

std::int64_t Canvas::penWidth() const {
    return std::max<std::int64_t>(state_.penWidth, 1);
}

void Canvas::fillPixels(std::int64_t left, std::int64_t top, std::int64_t right,
                        std::int64_t bottom, Colour colour) {
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, image_.width());
    bottom = std::min<std::int64_t>(bottom, image_.height());
    if (left >= right || top >= bottom) {
        return;
    }
    painter_.fillRect(QRect(static_cast<int>(left), static_cast<int>(top),
                            static_cast<int>(right - left), static_cast<int>(bottom - top)),
                      toQColor(colour));
}

void Canvas::penSquares(std::int64_t firstX, std::int64_t firstY, std::int64_t lastX,
                        std::int64_t lastY) {
    const std::int64_t width = penWidth();
    const std::int64_t reach = width / 2;
    fillPixels(firstX - reach, firstY - reach, lastX - reach + width, lastY - reach + width,
               state_.penColour);
}

void Canvas::slantedLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const std::int64_t steps = alongX ? std::abs(dx) : std::abs(dy);
    const std::int64_t major0 = alongX ? x0 : y0;
    const std::int64_t majorStep = signOf(alongX ? dx : dy);
    const std::int64_t minor0 = alongX ? y0 : x0;
    const std::int64_t minorStep = signOf(alongX ? dy : dx);
    const std::int64_t minorDistance = alongX ? std::abs(dy) : std::abs(dx);

    // Only the pixels whose pen square can touch the image are visited, however long the line.
    const std::int64_t margin = penWidth();
    const std::int64_t extent = alongX ? image_.width() : image_.height();
    std::int64_t first = majorStep > 0 ? -margin - major0 : major0 - (extent + margin - 1);
    std::int64_t last = majorStep > 0 ? extent + margin - 1 - major0 : major0 + margin;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, steps - 1);
    for (std::int64_t i = first; i <= last; ++i) {
        // The minor coordinate rounded to the nearest pixel, halves away from the start.
        const auto minorOffset = static_cast<std::int64_t>((Int128{2} * i * minorDistance + steps) /
                                                           (Int128{2} * steps));
        const std::int64_t major = major0 + majorStep * i;
        const std::int64_t minor = minor0 + minorStep * minorOffset;
        const std::int64_t px = alongX ? major : minor;
        const std::int64_t py = alongX ? minor : major;
        penSquares(px, py, px, py);
    }
}

}  // namespace hitbox
