#include "ApplicationIdentity.h"

#include <QApplication>
#include <QDirIterator>
#include <QString>

namespace dmg::app {

QIcon projectIcon() {
    QIcon icon;
    // The build draws the icon's sizes from its SVG into the resources (app/CMakeLists.txt).
    QDirIterator sizes(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (sizes.hasNext()) {
        icon.addFile(sizes.next());
    }
    return icon.isNull() ? QIcon::fromTheme(QStringLiteral("dmgedit")) : icon;
}

void nameTheApplication() {
    QGuiApplication::setDesktopFileName(QStringLiteral(DMG_APP_ID));
    QApplication::setWindowIcon(projectIcon());
}

}  // namespace dmg::app
