#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "PictureSupport.h"
#include "hitbox/Canvas.h"

namespace dmg::test {
namespace {

using hitbox::Canvas;
using hitbox::CanvasState;
using hitbox::Colour;
using hitbox::LayerPicture;
using hitbox::PictureMemory;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// One drawing as the viewer makes them: a background (a whole fill, columns and rows over it),
// then figures of every kind, some reaching out of the image, some drawn before the fill.
class RandomDrawing {
  public:
    // Given layers, the background often has one of them over its grid, and a figure may be one.
    explicit RandomDrawing(unsigned seed, const std::vector<LayerPicture>* layers = nullptr)
        : random_(seed), layers_(layers) {}

    void drawOn(Canvas& canvas) {
        if (chance(4)) {
            figure(canvas);  // drawn over what the last drawing left, then painted over
        }
        background(canvas);
        const int figures = between(0, 12);
        for (int i = 0; i < figures; ++i) {
            figure(canvas);
            if (chance(20)) {
                background(canvas);  // a second fill in the middle
            }
        }
    }

  private:
    bool chance(int oneIn) { return between(0, oneIn - 1) == 0; }
    int between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    Colour colour() { return static_cast<Colour>(between(0, 3)) * 0x3F3F3F; }

    // Two backgrounds, so that one drawing often repeats the last one's and sometimes not.
    void background(Canvas& canvas) {
        const int kind = between(0, 1);
        canvas.SetBrushColor(kind == 0 ? 0xC0C0C0 : 0x808080);
        canvas.FillRect(0, 0, kWidth, kHeight);
        canvas.SetPenWidth(1);
        canvas.SetPenColor(0x00FFFF);
        for (int x = 3 + kind; x < kWidth; x += 7) {
            canvas.MoveTo(x, 0);
            canvas.LineTo(x, kHeight);
        }
        for (int y = 2; y < kHeight; y += 6 + kind) {
            canvas.MoveTo(0, y);
            canvas.LineTo(kWidth, y);
        }
        if (layers_ != nullptr && !chance(4)) {
            copyLayer(canvas);
        }
    }

    void copyLayer(Canvas& canvas) {
        canvas.copyLayer((*layers_)[between(0, static_cast<int>(layers_->size()) - 1)]);
    }

    void figure(Canvas& canvas) {
        if (layers_ != nullptr && chance(8)) {
            copyLayer(canvas);
            return;
        }
        canvas.SetPenColor(colour());
        canvas.SetBrushColor(colour());
        canvas.SetPenWidth(between(1, 3));
        const int left = between(-10, kWidth + 5);
        const int top = between(-10, kHeight + 5);
        const int right = left + between(-8, 30);
        const int bottom = top + between(-8, 30);
        switch (between(0, 4)) {
            case 0:
                canvas.MoveTo(left, top);
                canvas.LineTo(right, bottom);  // slanted mostly
                break;
            case 1:
                canvas.MoveTo(left, top);
                canvas.LineTo(right, top);
                canvas.LineTo(right, bottom);
                break;
            case 2:
                canvas.FillRect(left, top, right, bottom);
                break;
            case 3:  // a corner circle, inside the image or across its edge
                canvas.Arc(left - 3, top - 3, left + 3, top + 3, left + 5, top + 5, left + 5,
                           top + 5);
                break;
            default:
                canvas.Arc(left, top, right, bottom, right, top, left, bottom);
                break;
        }
    }

    std::mt19937 random_;
    const std::vector<LayerPicture>* layers_;
};

// Runs of a few colours in some rows, some reaching beyond the image's right edge; one layer
// is shorter and one taller than the image.
std::vector<LayerPicture> RandomLayers() {
    std::mt19937 random(5);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<LayerPicture> layers;
    for (const int height : {kHeight, kHeight - 7, kHeight + 5}) {
        std::vector<LayerPicture::Run> runs;
        std::vector<std::size_t> rowStarts;
        for (int y = 0; y < height; ++y) {
            rowStarts.push_back(runs.size());
            for (int x = between(0, kWidth); x < kWidth + 6; x += between(1, 12)) {
                const int end = x + between(1, 9);
                runs.push_back({x, end, qRgb(between(0, 1) * 200, 90, 40 * (y % 3))});
                x = end;
            }
        }
        rowStarts.push_back(runs.size());
        layers.emplace_back(std::move(runs), std::move(rowStarts));
    }
    return layers;
}

// Each drawing in turn over one image that the memory follows, and over a fresh image filled
// with a colour no drawing uses, with no memory: every pixel must be the same.
void ExpectEveryRedrawingToGiveTheFullPicture(const std::vector<LayerPicture>* layers) {
    QImage remembered(kWidth, kHeight, QImage::Format_RGB32);
    remembered.fill(0x123456);
    CanvasState rememberedPen;
    PictureMemory memory;
    for (unsigned drawing = 0; drawing < 400; ++drawing) {
        {
            Canvas canvas(remembered, rememberedPen, &memory);
            RandomDrawing(drawing, layers).drawOn(canvas);
        }
        QImage fresh(kWidth, kHeight, QImage::Format_RGB32);
        fresh.fill(0x123456);
        CanvasState freshPen;  // every figure sets its own pen
        {
            Canvas canvas(fresh, freshPen);
            RandomDrawing(drawing, layers).drawOn(canvas);
        }
        ASSERT_EQ(remembered, fresh) << "drawing " << drawing;
    }
}

TEST(PictureMemoryTest, RedrawingOverTheRememberedPictureGivesTheFullPicture) {
    ExpectEveryRedrawingToGiveTheFullPicture(nullptr);
}

// The same with layer pictures over some backgrounds and among the figures: a layer is a part
// of the remembered background only over that very background.
TEST(PictureMemoryTest, RedrawingWithLayersGivesTheFullPicture) {
    const std::vector<LayerPicture> layers = RandomLayers();
    ExpectEveryRedrawingToGiveTheFullPicture(&layers);
}

struct Meddling {
    const char* name;
    std::function<void(QImage&)> change;
};

void PrintTo(const Meddling& meddling, std::ostream* out) {
    *out << meddling.name;
}

class PictureMemoryOutsideChangeTest : public ::testing::TestWithParam<Meddling> {};

// Whatever touches the image between two drawings, the second is painted whole.
TEST_P(PictureMemoryOutsideChangeTest, NextDrawingPaintsTheWholePicture) {
    const auto draw = [](QImage& image, CanvasState& pen, PictureMemory* memory) {
        Canvas canvas(image, pen, memory);
        canvas.SetBrushColor(0xC0C0C0);
        canvas.FillRect(0, 0, kWidth, kHeight);
        canvas.SetPenColor(0x0000FF);
        canvas.MoveTo(5, 5);
        canvas.LineTo(20, 5);
    };
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    CanvasState pen;
    PictureMemory memory;
    draw(image, pen, &memory);
    const QImage expected = image.copy();

    GetParam().change(image);
    draw(image, pen, &memory);
    EXPECT_EQ(image, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PictureMemoryOutsideChangeTest,
    ::testing::Values(Meddling{"SetPixel", [](QImage& image) { image.setPixel(30, 20, 0x00FF00); }},
                      Meddling{"Fill", [](QImage& image) { image.fill(Qt::green); }},
                      Meddling{"WrittenThroughBits",
                               [](QImage& image) {
                                   reinterpret_cast<QRgb*>(image.bits())[0] = 0xFF00FF00;
                               }},
                      Meddling{"Painted",
                               [](QImage& image) {
                                   QPainter painter(&image);
                                   painter.fillRect(10, 10, 4, 4, Qt::green);
                               }},
                      Meddling{"ReplacedBySameSizedImage",
                               [](QImage& image) {
                                   QImage other(kWidth, kHeight, QImage::Format_RGB32);
                                   other.fill(Qt::green);
                                   image = other;
                               }},
                      Meddling{"SharedThenWrittenThroughTheCopy",
                               [](QImage& image) {
                                   QImage copy = image;
                                   copy.setPixel(0, 0, 0x00FF00);
                                   image = copy;
                               }}),
    [](const ::testing::TestParamInfo<Meddling>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dmg::test
