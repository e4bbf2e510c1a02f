#pragma once

#include <cstdint>

namespace dmg::hitbox {

// Which projection the viewer shows: the horizontal and the vertical model axis on screen.
enum class HitBoxView : std::uint8_t {
    Top = 0,        // X across, Y up
    RightSide = 1,  // Y across, Z up
    BackSide = 2,   // X across, Z up
};

// Which editable position of a record.
enum class CornerKind : std::uint8_t {
    None = 0,
    FirstCorner = 1,
    SecondCorner = 2,
    Point = 3,
};

// The viewer's state, one instance for the whole application. unitPixels changes only when a
// picture is drawn; the mouse conversions use the value of the last picture.
struct ViewerState {
    std::int32_t unitPixels = 5;
    std::int32_t zoomValue = 35;  // model units across the client height
    HitBoxView currentView = HitBoxView::Top;
    std::int32_t foundRecord = 0;  // of the last pick test; 0 when it found nothing
    CornerKind foundKind = CornerKind::None;
    std::int32_t editRecord = -1;  // -1 while no corner or point is being moved
    CornerKind editKind = CornerKind::None;
};

}  // namespace dmg::hitbox
