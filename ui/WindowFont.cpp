#include "WindowFont.h"

QFont WindowFont() {
    return QFont(QStringLiteral("MS Sans Serif"), 8);
}
