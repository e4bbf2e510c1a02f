// The materials of the glTF scene take their colours from the exchange's table; the viewer
// draws with its own. Both must agree for every record, so that Blender shows each box in the
// colour the modder knows it by.

#include <gtest/gtest.h>

#include <QImage>

#include "exchange/RecordColours.h"
#include "hitbox/Canvas.h"
#include "hitbox/HitBoxDrawing.h"

namespace dmg::test {
namespace {

constexpr int kSide = 500;
constexpr int kZoom = 10;  // 50 pixels a unit, the origin at (250, 200)

// Record n alone in use, its box from (-1, -1) to (1, 1) in the top view, its point far off.
QImage pictureOfRecord(int n) {
    DamageImage image;
    DamageRecord record = image.record(n);
    record.setByte(Field::inUse, 1);
    for (const Field field : {Field::corner1X, Field::corner1Y}) {
        record.setSingle(field, -1.0f);
    }
    for (const Field field : {Field::corner2X, Field::corner2Y}) {
        record.setSingle(field, 1.0f);
    }
    record.setSingle(Field::pointX, 4.0f);
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    hitbox::CanvasState pen;
    hitbox::ViewerState state;
    state.zoomValue = kZoom;
    {
        hitbox::Canvas canvas(picture, pen);
        hitbox::drawPicture(canvas, image, state, {kSide, kSide}, kSide);
    }
    return picture;
}

class RecordColours : public ::testing::TestWithParam<int> {};

TEST_P(RecordColours, AreThoseTheViewerDrawsTheBoxIn) {
    const QImage picture = pictureOfRecord(GetParam());
    const std::uint32_t colour = exchange::recordColour(GetParam());
    const QRgb expected = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    // The middle of the box's left edge, a line 2 pixels wide at column 200.
    EXPECT_EQ(picture.pixel(200, 200), expected)
        << std::hex << picture.pixel(200, 200) << " for " << expected;
}

INSTANTIATE_TEST_SUITE_P(EveryRecord, RecordColours, ::testing::Range(1, kRecordCount + 1));

}  // namespace
}  // namespace dmg::test
