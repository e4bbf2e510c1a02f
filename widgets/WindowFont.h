#pragma once

#include <QFont>

namespace dmg::widgets {

// The font of every window: "MS Sans Serif" at 8 points, which fontconfig substitutes where
// the face is missing.
QFont windowFont();

}  // namespace dmg::widgets
