/*
 * Supplies the windows' shared font, built anew on each call.
 */
#include "WindowFont.h"

namespace dmg::ui {

QFont windowFont() {
    return QFont(QStringLiteral("MS Sans Serif"), 8);
}

}  // namespace dmg::ui
