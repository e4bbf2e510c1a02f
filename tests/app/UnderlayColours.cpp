// Checks a picture of the viewer with an underlay by its colours: the silhouette's fill is there,
// a box's colour lies over it (with the fill on both sides of it on its row) and the grid's colour
// shows beside it (on a row of the silhouette, left or right of its every pixel).
// Usage: dmg_underlay_colours <picture.png> <fill RRGGBB> <box RRGGBB> <grid RRGGBB>
// Prints what it found; exits 0 when all three hold, 1 when one does not, 2 on bad arguments.

#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <cstdio>

namespace {

constexpr int kSideReach = 4;  // how far beside a box pixel the fill is looked for
constexpr int kLeastFill = 500;

bool hasColourNear(const QImage& picture, int x, int y, int step, QRgb colour) {
    for (int d = 1; d <= kSideReach; ++d) {
        const int at = x + d * step;
        if (at >= 0 && at < picture.width() && picture.pixel(at, y) == colour) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    QRgb colours[3] = {};
    bool ok = arguments.size() == 5;
    for (int i = 0; ok && i < 3; ++i) {
        colours[i] = 0xFF000000u | arguments[2 + i].toUInt(&ok, 16);
    }
    const QImage picture =
        ok ? QImage(arguments[1]).convertToFormat(QImage::Format_RGB32) : QImage();
    if (!ok || picture.isNull()) {
        std::fputs("usage: dmg_underlay_colours <picture.png> <fill> <box> <grid> (RRGGBB)\n",
                   stderr);
        return 2;
    }
    const QRgb fill = colours[0];
    const QRgb box = colours[1];
    const QRgb grid = colours[2];
    int fillPixels = 0;
    int boxOverFill = 0;
    int gridBeside = 0;
    for (int y = 0; y < picture.height(); ++y) {
        int firstFill = picture.width();
        int lastFill = -1;
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (pixel == fill) {
                ++fillPixels;
                firstFill = std::min(firstFill, x);
                lastFill = x;
            } else if (pixel == box && hasColourNear(picture, x, y, -1, fill) &&
                       hasColourNear(picture, x, y, 1, fill)) {
                ++boxOverFill;
            }
        }
        for (int x = 0; lastFill >= 0 && x < picture.width(); ++x) {
            if ((x < firstFill || x > lastFill) && picture.pixel(x, y) == grid) {
                ++gridBeside;
            }
        }
    }
    std::printf("fill %d, box over the fill %d, grid beside the fill %d\n", fillPixels, boxOverFill,
                gridBeside);
    return fillPixels >= kLeastFill && boxOverFill > 0 && gridBeside > 0 ? 0 : 1;
}
