/*
 * Centres windows on the primary screen's free area and ties side windows to the main window.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace dmg::widgets {

void placeInTheMiddleOfTheScreen(QWidget& window) {
    // Without a primary screen, the window stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place = window.frameGeometry();
        place.moveCenter(screen->availableGeometry().center());
        window.move(place.topLeft());
    }
}

void keepWithWindow(QWidget& window, QWidget& mainWindow) {
    // winId creates both native windows, so neither windowHandle() is null.
    window.winId();
    mainWindow.winId();
    window.windowHandle()->setTransientParent(mainWindow.windowHandle());
}

}  // namespace dmg::widgets
