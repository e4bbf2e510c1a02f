#pragma once

#include <cstdint>

#include "data/DamageImage.h"
#include "hitbox/Canvas.h"
#include "hitbox/Underlay.h"
#include "hitbox/ViewGeometry.h"
#include "hitbox/ViewerState.h"

namespace dmg::hitbox {

inline constexpr Colour kSilver = 0xC0C0C0;
inline constexpr Colour kYellow = 0x00FFFF;
inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;

// The box between two corners given in thousandths of a model unit, with a circle of
// diameter 6 at each corner, in the current pen.
void DrawBox(Canvas& canvas, std::int32_t unitPixels, ClientSize client, std::int32_t firstH,
             std::int32_t firstV, std::int32_t secondH, std::int32_t secondV);

// The yellow unit grid through the origin, in the current pen width; leaves the pen black.
// windowHeight is the window's outer height: the horizontal lines run on below the client area.
void DrawGrid(Canvas& canvas, std::int32_t unitPixels, ClientSize client,
              std::int32_t windowHeight);

// The whole picture: silver background, grid, the underlay's silhouette if there is one, and
// the box and point marker of every record in use in state.currentView. Sets state.unitPixels
// from the client height and state.zoomValue. An error ends the picture where it arises and
// leaves the pen as it was then (2 wide).
void drawPicture(Canvas& canvas, const dmg::DamageImage& image, ViewerState& state,
                 ClientSize client, std::int32_t windowHeight, Underlay* underlay = nullptr);

}  // namespace dmg::hitbox
