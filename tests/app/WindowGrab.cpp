// Saves a rectangle of another program's window as a PNG, as the X server holds it: the
// real-window tests compare what the editor shows without needing an image tool.
// Usage: dmg_window_grab <window id> <x> <y> <width> <height> <file.png>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 7) {
        std::fputs("usage: dmg_window_grab <window id> <x> <y> <width> <height> <file.png>\n",
                   stderr);
        return 2;
    }
    bool allNumbers = true;
    bool ok = false;
    const WId window = arguments[1].toULongLong(&ok, 0);
    allNumbers &= ok;
    int place[4] = {};
    for (int i = 0; i < 4; ++i) {
        place[i] = arguments[2 + i].toInt(&ok);
        allNumbers &= ok;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!allNumbers || screen == nullptr) {
        std::fputs("dmg_window_grab: bad window id or rectangle, or no screen\n", stderr);
        return 2;
    }
    const QPixmap picture = screen->grabWindow(window, place[0], place[1], place[2], place[3]);
    if (picture.isNull() || !picture.save(arguments[6], "PNG")) {
        std::fprintf(stderr, "dmg_window_grab: no picture of window %s\n",
                     qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
