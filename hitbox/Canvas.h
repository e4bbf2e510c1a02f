#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace dmg::hitbox {

// Colours are 0xBBGGRR: red in the lowest byte.
using Colour = std::uint32_t;

// 0xBBGGRR as the opaque pixel 0xAARRGGBB of the 32-bit image formats.
inline QRgb toPixel(Colour colour) {
    return qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

// The pen, brush and current position of a window's canvas. They outlive a single drawing,
// so a drawing that fails half-way leaves its pen to the next one.
struct CanvasState {
    Colour penColour = 0x000000;
    std::int32_t penWidth = 1;
    Colour brushColour = 0xFFFFFF;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// A picture drawn once and laid over many backgrounds: for each row, runs of one colour; the
// pixels outside the runs are left as they are. Each picture made has a number of its own, so
// that a canvas can tell whether the background it remembers held this very picture.
class LayerPicture {
  public:
    struct Run {
        std::int64_t begin;
        std::int64_t end;
        QRgb pixel;
    };

    LayerPicture() = default;
    // rowStarts has one entry per row and one more: the runs of row y are
    // runs[rowStarts[y]] to runs[rowStarts[y + 1]], left to right and not overlapping.
    LayerPicture(std::vector<Run> runs, std::vector<std::size_t> rowStarts);

    std::int64_t height() const {
        return rowStarts_.empty() ? 0 : static_cast<std::int64_t>(rowStarts_.size()) - 1;
    }
    const Run* rowBegin(std::int64_t y) const { return runs_.data() + rowStarts_[y]; }
    const Run* rowEnd(std::int64_t y) const { return runs_.data() + rowStarts_[y + 1]; }
    std::uint64_t number() const { return number_; }

  private:
    std::vector<Run> runs_;
    std::vector<std::size_t> rowStarts_;
    std::uint64_t number_ = 0;
};

// What a canvas last left in an image: the background it painted (a whole-image fill with the
// columns and rows drawn over it) and, row by row, the columns drawn over that background since.
// A later canvas given the same memory over the same image, untouched in between, repaints a
// background equal to the remembered one only where something was drawn over it: the pixels are
// those of a full repaint, and a picture redrawn on every mouse move rewrites only its boxes.
class PictureMemory {
  private:
    friend class Canvas;

    // Pixels [left, right) of every row.
    struct ColumnRun {
        std::int64_t left;
        std::int64_t right;
        QRgb pixel;
        bool operator==(const ColumnRun&) const = default;
    };
    // Rows [top, bottom) across the whole image.
    struct RowRun {
        std::int64_t top;
        std::int64_t bottom;
        QRgb pixel;
        bool operator==(const RowRun&) const = default;
    };
    // A whole-image fill and the full-height columns and full-width rows over it, in order,
    // and the number of a layer picture laid over them (0 for none).
    struct Background {
        QRgb pixel = 0;
        std::vector<ColumnRun> columns;
        std::vector<RowRun> rows;
        std::uint64_t layer = 0;
        bool operator==(const Background&) const = default;
    };
    // Columns [begin, end) of one row; empty when begin >= end.
    struct Span {
        std::int64_t begin;
        std::int64_t end;
    };

    // Whether the image is known to hold the background but for the spans drawn over it.
    bool known_ = false;
    // The image's cache key when the last canvas let go of it; Qt changes it on every other
    // write access and for every other image.
    qint64 imageKey_ = 0;
    Background background_;
    std::vector<Span> drawnOver_;
};

// Drawing calls in the manner of the Windows drawing interface, pixel-exact and without
// antialiasing, written straight into the scan lines of a QImage of 32 bits a pixel (RGB32,
// ARGB32 or its premultiplied form; any other format throws std::invalid_argument). Every
// pixel drawn is opaque. Whatever falls outside the image is clipped. The picture is complete
// once the canvas is gone: a fill of the whole image and the full-height columns and full-width
// rows drawn over it are held back and painted together before anything else is drawn, with a
// layer picture copied over them next. Given a picture memory, the canvas repaints a remembered
// background only where it was drawn over.
//
// A pen of width w paints a w-by-w square at each pixel of a thin line, reaching w / 2 pixels
// up and left of it: a line 2 wide at row y covers rows y - 1 and y.
class Canvas {
  public:
    Canvas(QImage& image, CanvasState& state, PictureMemory* memory = nullptr);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void MoveTo(std::int32_t x, std::int32_t y) {
        state_.x = x;
        state_.y = y;
    }
    // From the current position to (x, y), that pixel itself left out; the position moves there.
    void LineTo(std::int32_t x, std::int32_t y);
    // The ellipse in the bounding rectangle (right and bottom edges excluded), its stroke inside
    // the rectangle, counter-clockwise from the start radial to the end radial. Equal start and
    // end points give the whole ellipse. The current position stays.
    void Arc(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
             std::int32_t xStart, std::int32_t yStart, std::int32_t xEnd, std::int32_t yEnd);
    // [left, right) x [top, bottom) with the brush.
    void FillRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

    // The layer's runs over what is drawn so far; over a held-back background it becomes a part
    // of that background. The layer must stay as it is while the canvas lives.
    void copyLayer(const LayerPicture& layer);

    void SetPenColor(Colour colour) { state_.penColour = colour; }
    void SetPenWidth(std::int32_t width) { state_.penWidth = width; }
    void SetBrushColor(Colour colour) { state_.brushColour = colour; }

  private:
    // Pixels [begin, end) of a row, relative to the top left corner of an arc's rectangle.
    struct StrokeRun {
        std::int64_t row;
        std::int64_t begin;
        std::int64_t end;
    };
    struct StrokeShape {
        std::int64_t width = 0;
        std::int64_t height = 0;
        std::int64_t penWidth = 0;
        bool operator==(const StrokeShape&) const = default;
    };

    // An arc's rectangle with its corners in order.
    struct ArcBox {
        std::int64_t left;
        std::int64_t top;
        std::int64_t right;
        std::int64_t bottom;
    };

    std::int64_t penWidth() const { return state_.penWidth > 1 ? state_.penWidth : 1; }
    void paintSmallEllipse(const ArcBox& box);
    void paintArcRows(const ArcBox& box, bool wholeEllipse, long double startAngle,
                      long double sweep);
    const std::vector<StrokeRun>& strokeRuns(StrokeShape shape);
    void paintHeldBack();
    void paintLayerRuns(const LayerPicture& layer, std::int64_t y, std::uint8_t* line,
                        PictureMemory::Span span);
    void noteDrawnOver(std::int64_t left, std::int64_t top, std::int64_t right,
                       std::int64_t bottom);
    void drawPixels(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                    QRgb pixel);
    void fillPixels(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                    Colour colour);
    void penSquares(std::int64_t firstX, std::int64_t firstY, std::int64_t lastX,
                    std::int64_t lastY);
    void slantedLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);

    QImage& image_;
    CanvasState& state_;
    // The image's first scan line, null for an image without pixels, and the bytes from one
    // scan line to the next.
    std::uint8_t* bits_ = nullptr;
    std::int64_t bytesPerLine_ = 0;
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
    PictureMemory* memory_;
    // A whole-image fill not yet painted, the columns and rows drawn over it since and the
    // layer laid over them, if any.
    bool backgroundHeldBack_ = false;
    PictureMemory::Background heldBack_;
    const LayerPicture* heldBackLayer_ = nullptr;
    // While the held-back background is painted: the row its columns make, and for each row the
    // last held-back row over it, if any.
    std::vector<QRgb> columnsRow_;
    std::vector<const PictureMemory::RowRun*> rowOver_;
    // The runs of the last small whole ellipse drawn, for the next one of its shape.
    StrokeShape rememberedShape_;
    std::vector<StrokeRun> rememberedRuns_;
};

}  // namespace dmg::hitbox
