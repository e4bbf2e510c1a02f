#include "hitbox/Canvas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <numbers>
#include <stdexcept>

namespace dmg::hitbox {

namespace {

// Lines and arcs may reach far outside the image: their arithmetic is done wide, never wrapped.
__extension__ using Int128 = __int128;

std::int64_t signOf(std::int64_t value) {
    return (value > 0) - (value < 0);
}

// Long runs, the rows of a fill or of a horizontal line, go to the C library's wide-character
// fill, which stores a vector at a time (a wchar_t is 32 bits here, as a pixel is); most runs
// are a pen's width across and take a plain loop.
static_assert(sizeof(wchar_t) == sizeof(QRgb));
constexpr std::int64_t kLongRun = 16;

inline void fillRun(QRgb* run, std::int64_t count, QRgb pixel) {
    if (count >= kLongRun) {
        std::wmemset(reinterpret_cast<wchar_t*>(run), static_cast<wchar_t>(pixel),
                     static_cast<std::size_t>(count));
        return;
    }
    for (std::int64_t i = 0; i < count; ++i) {
        run[i] = pixel;
    }
}

bool hasThirtyTwoBitPixels(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// Below this doubled extent the ellipse test fits 64 bits: every term stays under 2^57.
constexpr std::int64_t kSmallEllipse = std::int64_t{1} << 14;

// The grid lines a picture usually has each way: 500 pixels at 14 a unit.
constexpr std::size_t kTypicalLines = 64;

// Whole ellipses up to this many pixels across keep their runs for the next one of their shape.
constexpr std::int64_t kRememberedExtent = 64;

constexpr long double kFullTurn = 2 * std::numbers::pi_v<long double>;

// Whether the pixel centre (dx, dy) lies in the ellipse of radii (a, b), everything doubled.
template <typename T>
bool insideEllipse(std::int64_t dx, std::int64_t dy, std::int64_t a, std::int64_t b,
                   bool strictly) {
    const T x = dx;
    const T y = dy;
    const T lhs = x * x * T(b) * T(b) + y * y * T(a) * T(a);
    const T rhs = T(a) * T(a) * T(b) * T(b);
    return strictly ? lhs < rhs : lhs <= rhs;
}

// The pixel centres between the outer ellipse of a rectangle and the inner one a pen width
// further in, given as doubled offsets from the rectangle's centre so that the centre and the
// radii are whole numbers.
class EllipseStroke {
  public:
    EllipseStroke(std::int64_t outerA, std::int64_t outerB, std::int64_t penWidth)
        : outerA_(outerA),
          outerB_(outerB),
          innerA_(outerA - 2 * penWidth),
          innerB_(outerB - 2 * penWidth),
          hasHole_(innerA_ > 0 && innerB_ > 0) {}

    bool covers(std::int64_t dx, std::int64_t dy) const {
        // 64 bits hold every term below a doubled extent of 2^14, 128 bits below 2^31; wider
        // rectangles, which only absurd coordinates make, are measured in extended precision.
        if (outerA_ < kSmallEllipse && outerB_ < kSmallEllipse) {
            return coversIn<std::int64_t>(dx, dy);
        }
        if (outerA_ < (std::int64_t{1} << 31) && outerB_ < (std::int64_t{1} << 31)) {
            return coversIn<Int128>(dx, dy);
        }
        return coversIn<long double>(dx, dy);
    }

  private:
    template <typename T>
    bool coversIn(std::int64_t dx, std::int64_t dy) const {
        return insideEllipse<T>(dx, dy, outerA_, outerB_, false) &&
               !(hasHole_ && insideEllipse<T>(dx, dy, innerA_, innerB_, true));
    }

    std::int64_t outerA_;
    std::int64_t outerB_;
    std::int64_t innerA_;
    std::int64_t innerB_;
    bool hasHole_;
};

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

// Numbers of layer pictures, never 0 and never the same twice in a process.
std::atomic<std::uint64_t> lastLayerNumber{0};

}  // namespace

LayerPicture::LayerPicture(std::vector<Run> runs, std::vector<std::size_t> rowStarts)
    : runs_(std::move(runs)), rowStarts_(std::move(rowStarts)), number_(++lastLayerNumber) {}

Canvas::Canvas(QImage& image, CanvasState& state, PictureMemory* memory)
    : image_(image), state_(state), memory_(memory) {
    // What the memory knows holds only for the image the last canvas left, as it left it.
    if (memory_ != nullptr && memory_->imageKey_ != image_.cacheKey()) {
        memory_->known_ = false;
    }
    // A window without client area has a null image: there is nothing to paint on.
    if (image_.isNull()) {
        memory_ = nullptr;
        return;
    }
    if (!hasThirtyTwoBitPixels(image_.format())) {
        throw std::invalid_argument("the canvas draws on images of 32 bits a pixel only");
    }
    bits_ = image_.bits();  // a shared image is copied here, once, before the first pixel
    bytesPerLine_ = image_.bytesPerLine();
    width_ = image_.width();
    height_ = image_.height();
    if (memory_ != nullptr) {
        memory_->drawnOver_.resize(static_cast<std::size_t>(height_), {width_, 0});
    }
}

Canvas::~Canvas() {
    paintHeldBack();
    if (memory_ != nullptr) {
        memory_->imageKey_ = image_.cacheKey();
    }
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
    // 1. The rectangle with its corners in order; an empty one draws nothing.
    const ArcBox box{std::min<std::int64_t>(left, right), std::min<std::int64_t>(top, bottom),
                     std::max<std::int64_t>(left, right), std::max<std::int64_t>(top, bottom)};
    if (box.left == box.right || box.top == box.bottom) {
        return;
    }
    // 2. A start and end on one point draw the whole ellipse; a small one is the same pixels
    // wherever it lies, so the corner circles of every box share one shape.
    const bool wholeEllipse = xStart == xEnd && yStart == yEnd;
    if (wholeEllipse && box.right - box.left <= kRememberedExtent &&
        box.bottom - box.top <= kRememberedExtent) {
        paintSmallEllipse(box);
        return;
    }
    // 3. Otherwise the part of the stroke that the start and end radials bound.
    long double startAngle = 0;
    long double sweep = kFullTurn;
    if (!wholeEllipse) {
        const std::int64_t centreX2 = box.left + box.right;  // twice the centre, in whole numbers
        const std::int64_t centreY2 = box.top + box.bottom;
        startAngle =
            screenAngle(2 * std::int64_t{xStart} - centreX2, 2 * std::int64_t{yStart} - centreY2);
        sweep = turnFrom(startAngle, screenAngle(2 * std::int64_t{xEnd} - centreX2,
                                                 2 * std::int64_t{yEnd} - centreY2));
        if (sweep == 0) {
            sweep = kFullTurn;  // start and end on one radial
        }
    }
    paintArcRows(box, wholeEllipse, startAngle, sweep);
}

void Canvas::paintSmallEllipse(const ArcBox& box) {
    const std::vector<StrokeRun>& runs =
        strokeRuns({box.right - box.left, box.bottom - box.top, penWidth()});
    if (box.left < 0 || box.top < 0 || box.right > width_ || box.bottom > height_) {
        for (const StrokeRun& run : runs) {
            fillPixels(box.left + run.begin, box.top + run.row, box.left + run.end,
                       box.top + run.row + 1, state_.penColour);
        }
        return;
    }
    // Wholly inside the image: no run needs clipping.
    paintHeldBack();
    const QRgb pixel = toPixel(state_.penColour);
    noteDrawnOver(box.left, box.top, box.right, box.bottom);
    std::uint8_t* const corner =
        bits_ + box.top * bytesPerLine_ + box.left * std::int64_t{sizeof(QRgb)};
    for (const StrokeRun& run : runs) {
        QRgb* const row = reinterpret_cast<QRgb*>(corner + run.row * bytesPerLine_);
        fillRun(row + run.begin, run.end - run.begin, pixel);
    }
}

void Canvas::paintArcRows(const ArcBox& box, bool wholeEllipse, long double startAngle,
                          long double sweep) {
    const EllipseStroke stroke(box.right - box.left, box.bottom - box.top, penWidth());
    const std::int64_t firstColumn = std::max<std::int64_t>(box.left, 0);
    const std::int64_t endColumn = std::min<std::int64_t>(box.right, width_);
    const std::int64_t firstRow = std::max<std::int64_t>(box.top, 0);
    const std::int64_t endRow = std::min<std::int64_t>(box.bottom, height_);
    for (std::int64_t row = firstRow; row < endRow; ++row) {
        const std::int64_t dy = 2 * row + 1 - (box.top + box.bottom);
        std::int64_t runStart = -1;
        for (std::int64_t column = firstColumn; column <= endColumn; ++column) {
            bool painted = false;
            if (column < endColumn) {
                const std::int64_t dx = 2 * column + 1 - (box.left + box.right);
                painted = stroke.covers(dx, dy) &&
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

const std::vector<Canvas::StrokeRun>& Canvas::strokeRuns(StrokeShape shape) {
    if (shape == rememberedShape_) {
        return rememberedRuns_;
    }
    rememberedShape_ = shape;
    rememberedRuns_.clear();
    const EllipseStroke stroke(shape.width, shape.height, shape.penWidth);
    for (std::int64_t row = 0; row < shape.height; ++row) {
        const std::int64_t dy = 2 * row + 1 - shape.height;
        std::int64_t runStart = -1;
        for (std::int64_t column = 0; column <= shape.width; ++column) {
            const bool painted =
                column < shape.width && stroke.covers(2 * column + 1 - shape.width, dy);
            if (painted && runStart < 0) {
                runStart = column;
            } else if (!painted && runStart >= 0) {
                rememberedRuns_.push_back({row, runStart, column});
                runStart = -1;
            }
        }
    }
    return rememberedRuns_;
}

void Canvas::FillRect(std::int32_t left, std::int32_t top, std::int32_t right,
                      std::int32_t bottom) {
    fillPixels(left, top, right, bottom, state_.brushColour);
}

void Canvas::fillPixels(std::int64_t left, std::int64_t top, std::int64_t right,
                        std::int64_t bottom, Colour colour) {
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, width_);
    bottom = std::min<std::int64_t>(bottom, height_);
    if (left >= right || top >= bottom) {
        return;
    }
    const QRgb pixel = toPixel(colour);
    // Painted at once, the grid's vertical lines would walk the whole image once more, a cache
    // line a pixel; held back, they make one row that is copied into every row. Its horizontal
    // lines, whole rows, are held back too and take the place of the copy in their rows.
    if (top == 0 && bottom == height_) {
        if (left == 0 && right == width_) {
            backgroundHeldBack_ = true;
            heldBack_.pixel = pixel;
            heldBack_.columns.clear();
            heldBack_.rows.clear();
            heldBack_.layer = 0;
            heldBackLayer_ = nullptr;
            // Room for a grid's lines at once rather than growing a line at a time.
            heldBack_.columns.reserve(kTypicalLines);
            heldBack_.rows.reserve(kTypicalLines);
            return;
        }
        // A column after a held-back row or layer goes over it, so it is painted at once.
        if (backgroundHeldBack_ && heldBack_.rows.empty() && heldBackLayer_ == nullptr) {
            heldBack_.columns.push_back({left, right, pixel});
            return;
        }
    }
    if (left == 0 && right == width_ && backgroundHeldBack_ && heldBackLayer_ == nullptr) {
        heldBack_.rows.push_back({top, bottom, pixel});
        return;
    }
    paintHeldBack();
    drawPixels(left, top, right, bottom, pixel);
}

void Canvas::copyLayer(const LayerPicture& layer) {
    if (backgroundHeldBack_ && heldBackLayer_ == nullptr) {
        heldBackLayer_ = &layer;
        heldBack_.layer = layer.number();
        return;
    }
    paintHeldBack();
    const std::int64_t rows = std::min(layer.height(), height_);
    for (std::int64_t y = 0; y < rows; ++y) {
        for (const LayerPicture::Run* run = layer.rowBegin(y); run != layer.rowEnd(y); ++run) {
            const std::int64_t begin = std::max<std::int64_t>(run->begin, 0);
            const std::int64_t end = std::min(run->end, width_);
            if (begin < end) {
                drawPixels(begin, y, end, y + 1, run->pixel);
            }
        }
    }
}

// The layer's runs of row y within the span, over the background just painted there.
void Canvas::paintLayerRuns(const LayerPicture& layer, std::int64_t y, std::uint8_t* line,
                            PictureMemory::Span span) {
    if (y >= layer.height()) {
        return;
    }
    QRgb* const row = reinterpret_cast<QRgb*>(line);
    for (const LayerPicture::Run* run = layer.rowBegin(y); run != layer.rowEnd(y); ++run) {
        const std::int64_t begin = std::max(run->begin, span.begin);
        const std::int64_t end = std::min(run->end, span.end);
        if (begin < end) {
            fillRun(row + begin, end - begin, run->pixel);
        }
    }
}

void Canvas::paintHeldBack() {
    if (!backgroundHeldBack_) {
        return;
    }
    backgroundHeldBack_ = false;
    // Over the background the memory knows, only what was drawn over it since differs.
    const bool onlyDrawnOver =
        memory_ != nullptr && memory_->known_ && memory_->background_ == heldBack_;

    // Every row is the fill with the columns over it, but those a held-back row covers: the
    // last of them drawn gives the colour of the whole row.
    if (!heldBack_.columns.empty()) {
        columnsRow_.assign(static_cast<std::size_t>(width_), heldBack_.pixel);
        for (const PictureMemory::ColumnRun& column : heldBack_.columns) {
            fillRun(columnsRow_.data() + column.left, column.right - column.left, column.pixel);
        }
    }
    if (!heldBack_.rows.empty()) {
        rowOver_.assign(static_cast<std::size_t>(height_), nullptr);
        for (const PictureMemory::RowRun& row : heldBack_.rows) {
            std::fill(rowOver_.begin() + row.top, rowOver_.begin() + row.bottom, &row);
        }
    }

    std::uint8_t* line = bits_;
    for (std::int64_t y = 0; y < height_; ++y, line += bytesPerLine_) {
        PictureMemory::Span span{0, width_};
        if (memory_ != nullptr) {
            PictureMemory::Span& drawnOver = memory_->drawnOver_[static_cast<std::size_t>(y)];
            if (onlyDrawnOver) {
                span = drawnOver;
            }
            drawnOver = {width_, 0};
        }
        if (span.begin >= span.end) {
            continue;
        }
        QRgb* const run = reinterpret_cast<QRgb*>(line) + span.begin;
        const std::int64_t count = span.end - span.begin;
        const PictureMemory::RowRun* const over =
            heldBack_.rows.empty() ? nullptr : rowOver_[static_cast<std::size_t>(y)];
        if (over != nullptr) {
            fillRun(run, count, over->pixel);
        } else if (heldBack_.columns.empty()) {
            fillRun(run, count, heldBack_.pixel);
        } else {
            std::memcpy(run, columnsRow_.data() + span.begin,
                        static_cast<std::size_t>(count) * sizeof(QRgb));
        }
        if (heldBackLayer_ != nullptr) {
            paintLayerRuns(*heldBackLayer_, y, line, span);
        }
    }
    heldBackLayer_ = nullptr;

    if (memory_ != nullptr) {
        std::swap(memory_->background_, heldBack_);  // the old vectors are reused, nothing copied
        memory_->known_ = true;
    }
}

// Widens the spans drawn over the background in rows [top, bottom), clipped to the image.
void Canvas::noteDrawnOver(std::int64_t left, std::int64_t top, std::int64_t right,
                           std::int64_t bottom) {
    if (memory_ == nullptr) {
        return;
    }
    for (std::int64_t y = top; y < bottom; ++y) {
        PictureMemory::Span& span = memory_->drawnOver_[static_cast<std::size_t>(y)];
        span.begin = std::min(span.begin, left);
        span.end = std::max(span.end, right);
    }
}

// [left, right) x [top, bottom), already clipped to the image, drawn over the background.
void Canvas::drawPixels(std::int64_t left, std::int64_t top, std::int64_t right,
                        std::int64_t bottom, QRgb pixel) {
    noteDrawnOver(left, top, right, bottom);
    std::uint8_t* line = bits_ + top * bytesPerLine_ + left * std::int64_t{sizeof(QRgb)};
    for (std::int64_t y = top; y < bottom; ++y, line += bytesPerLine_) {
        fillRun(reinterpret_cast<QRgb*>(line), right - left, pixel);
    }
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
    const std::int64_t extent = alongX ? width_ : height_;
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

}  // namespace dmg::hitbox
