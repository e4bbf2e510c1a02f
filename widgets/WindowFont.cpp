/*
 * The font every window sets, a new QFont per call.
 */
#include "WindowFont.h"

namespace dmg::widgets {

QFont windowFont() {
    return QFont(QStringLiteral("MS Sans Serif"), 8);
}

}  // namespace dmg::widgets
