// Captures a region of the whole X screen, as a person sees it, into a PNG file and prints
// what it holds: the commonest colour and how many pixels are dark (text) or light.
// Usage: screen_region OUT.png [X Y WIDTH HEIGHT]; the whole screen without a region.
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kDarkBelow = 96;
constexpr int kLightAbove = 160;

void printSummary(const QImage& image) {
    QHash<QRgb, int> counts;
    int dark = 0;
    int light = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
            ++counts[pixel];
            const int grey = qGray(pixel);
            dark += grey < kDarkBelow ? 1 : 0;
            light += grey > kLightAbove ? 1 : 0;
        }
    }
    QRgb commonest = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            commonest = it.key();
            most = it.value();
        }
    }
    std::printf("size %dx%d commonest #%06x dark %d light %d\n", image.width(), image.height(),
                commonest & 0xFFFFFFu, dark, light);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: %s OUT.png [X Y WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fprintf(stderr, "no screen\n");
        return 1;
    }
    // Window 0 is the root window: the screen's contents, whatever lies on top.
    QImage image = argc == 6 ? screen
                                   ->grabWindow(0, std::atoi(argv[2]), std::atoi(argv[3]),
                                                std::atoi(argv[4]), std::atoi(argv[5]))
                                   .toImage()
                             : screen->grabWindow(0).toImage();
    if (image.isNull() || !image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "could not capture the screen into %s\n", argv[1]);
        return 1;
    }
    printSummary(image);
    return 0;
}
