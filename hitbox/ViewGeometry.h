#pragma once

#include <cstdint>

#include "data/DamageImage.h"
#include "hitbox/ViewerState.h"

namespace dmg::hitbox {

// Every integer step below is checked: "Integer overflow", "Division by zero".

struct ClientSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The pixel of the model origin: mid-width, about two fifths of the height down.
std::int32_t OriginX(ClientSize client);
std::int32_t OriginY(ClientSize client);

// n in thousandths of a model unit; the pixel offset from the origin, truncated toward it.
std::int32_t ToPixelX(std::int32_t n, std::int32_t unitPixels);
std::int32_t ToPixelY(std::int32_t n, std::int32_t unitPixels);

struct ModelPoint {
    double h = 0;
    double v = 0;
};

// A client pixel in model units. unitPixels 0 throws "Floating point division by zero", or
// "Invalid floating point operation" when the origin's column is 0 as well.
ModelPoint ToModel(std::int32_t x, std::int32_t y, std::int32_t unitPixels, ClientSize client);

// The two fields that give a corner's or the point's horizontal and vertical coordinate in a
// view. kind must not be CornerKind::None.
struct FieldPair {
    dmg::Field horizontal;
    dmg::Field vertical;
};
FieldPair fieldPairOf(HitBoxView view, CornerKind kind);

struct SelectedFields {
    dmg::SingleRef horizontal;
    dmg::SingleRef vertical;
};
// The fields of fieldPairOf(view, kind) in record 1 to 30 of image, to read and write in place.
SelectedFields SelectFields(dmg::DamageImage& image, HitBoxView view, CornerKind kind, int record);

// The highest-numbered record in use with a corner or its point within 0.1 units of (h, v) in
// state.currentView, or -1; sets state.foundRecord and state.foundKind. A NaN it compares
// against throws "Invalid floating point operation".
int FindPoint(double h, double v, const dmg::DamageImage& image, ViewerState& state);

}  // namespace dmg::hitbox
