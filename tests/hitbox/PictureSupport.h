#pragma once

#include <QImage>
#include <cstdint>

#include "data/DamageImage.h"
#include "hitbox/Canvas.h"

namespace dmg::test {

struct Position {
    float x = 0;
    float y = 0;
    float z = 0;
};

// Writes the in-use flag, both corners and the point of record n.
void PutRecord(dmg::DamageImage& image, int n, Position corner1, Position corner2, Position point,
               std::uint8_t inUse = 1);

// The pixel as 0xBBGGRR, to compare with the drawing's colours.
hitbox::Colour PixelAt(const QImage& picture, int x, int y);

struct PixelBounds {
    int left = 0;
    int top = 0;
    int right = -1;  // inclusive; right < left when no pixel has the colour
    int bottom = -1;
    bool operator==(const PixelBounds&) const = default;
};
// The smallest rectangle holding every pixel of the colour.
PixelBounds BoundsOf(const QImage& picture, hitbox::Colour colour);
bool Contains(const QImage& picture, hitbox::Colour colour);

}  // namespace dmg::test
