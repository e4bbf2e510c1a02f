/*
 * Helpers for the picture tests: they write a record's fields, read pixels in the 0xBBGGRR order
 * the drawing uses, and find the bounds of a colour.
 */
#include "PictureSupport.h"

#include <algorithm>

namespace dmg::test {

using hitbox::Colour;

void PutRecord(dmg::DamageImage& image, int n, Position corner1, Position corner2, Position point,
               std::uint8_t inUse) {
    using dmg::Field;
    dmg::DamageRecord record = image.record(n);
    // The header gives inUse a default of 1.
    record.setByte(Field::inUse, inUse);
    record.setSingle(Field::corner1X, corner1.x);
    record.setSingle(Field::corner1Y, corner1.y);
    record.setSingle(Field::corner1Z, corner1.z);
    record.setSingle(Field::corner2X, corner2.x);
    record.setSingle(Field::corner2Y, corner2.y);
    record.setSingle(Field::corner2Z, corner2.z);
    record.setSingle(Field::pointX, point.x);
    record.setSingle(Field::pointY, point.y);
    record.setSingle(Field::pointZ, point.z);
}

// Red goes to the low byte and blue to the high one, and alpha is dropped: qRgb(0xFF, 0, 0) reads
// as 0x0000FF.
Colour PixelAt(const QImage& picture, int x, int y) {
    const QRgb rgb = picture.pixel(x, y);
    return static_cast<Colour>(qRed(rgb)) | static_cast<Colour>(qGreen(rgb)) << 8 |
           static_cast<Colour>(qBlue(rgb)) << 16;
}

PixelBounds BoundsOf(const QImage& picture, Colour colour) {
    // The bounds start inverted, so the first match sets all four sides. Without any match, the
    // result is {width, height, -1, -1}.
    PixelBounds bounds{picture.width(), picture.height(), -1, -1};
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (PixelAt(picture, x, y) == colour) {
                bounds.left = std::min(bounds.left, x);
                bounds.top = std::min(bounds.top, y);
                bounds.right = std::max(bounds.right, x);
                bounds.bottom = std::max(bounds.bottom, y);
            }
        }
    }
    return bounds;
}

bool Contains(const QImage& picture, Colour colour) {
    // right stays -1 only when no pixel matched.
    return BoundsOf(picture, colour).right >= 0;
}

}  // namespace dmg::test
