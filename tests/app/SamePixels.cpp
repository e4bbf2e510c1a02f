// Compares a picture with a rectangle of another, pixel for pixel, their alpha left aside: the
// real-window tests compare what a window shows (a grab of a part of it) with the picture
// dmgtool render draws for the same file.
// Usage: dmg_same_pixels <part.png> <whole.png> <x> <y>; part.png is compared with the rectangle
// of its own size at x, y of whole.png. Exits 0 when they are the same, 1 when they differ
// (printing how many pixels and the first), 2 on bad arguments or pictures.

#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    bool xRead = false;
    bool yRead = false;
    const int x = arguments.value(3).toInt(&xRead);
    const int y = arguments.value(4).toInt(&yRead);
    const QImage part(arguments.value(1));
    const QImage whole(arguments.value(2));
    if (arguments.size() != 5 || !xRead || !yRead || part.isNull() || whole.isNull() ||
        !whole.rect().contains(QRect(x, y, part.width(), part.height()))) {
        std::fputs("usage: dmg_same_pixels <part.png> <whole.png> <x> <y> (the part inside)\n",
                   stderr);
        return 2;
    }
    int differing = 0;
    QPoint first;
    for (int row = 0; row < part.height(); ++row) {
        for (int column = 0; column < part.width(); ++column) {
            const QRgb seen = part.pixel(column, row) & 0xFFFFFFu;
            const QRgb drawn = whole.pixel(x + column, y + row) & 0xFFFFFFu;
            if (seen != drawn && differing++ == 0) {
                first = QPoint(column, row);
            }
        }
    }
    if (differing != 0) {
        std::printf("%d pixels differ, the first at %d,%d of the part\n", differing, first.x(),
                    first.y());
        return 1;
    }
    return 0;
}
