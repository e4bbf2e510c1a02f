#include "FramedPicture.h"

#include <algorithm>

namespace dmg::test {

FramedPicture::FramedPicture(int width, int height)
    : frame_(width + 2 * kMargin, height + 2 * kMargin, QImage::Format_RGB32) {
    clear();
    uchar* const origin = frame_.bits() + kMargin * frame_.bytesPerLine() + kMargin * 4;
    client_ = QImage(origin, width, height, frame_.bytesPerLine(), QImage::Format_RGB32);
}

void FramedPicture::clear() {
    frame_.fill(kUntouched);
}

std::optional<QPoint> FramedPicture::touchedMarginPixel() const {
    auto touched = [](const QRgb* from, const QRgb* to) {
        return std::find_if(from, to, [](QRgb pixel) { return pixel != kUntouched; });
    };
    for (int y = 0; y < frame_.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(frame_.constScanLine(y));
        const QRgb* const end = row + frame_.width();
        const bool clientRow = y >= kMargin && y < kMargin + client_.height();
        // In a row of the client only its left and right margins belong to the frame.
        const QRgb* const clientStart = clientRow ? row + kMargin : end;
        const QRgb* const clientEnd = clientRow ? clientStart + client_.width() : end;
        for (const QRgb* pixel : {touched(row, clientStart), touched(clientEnd, end)}) {
            if (pixel != clientStart && pixel != end) {
                return QPoint(static_cast<int>(pixel - row) - kMargin, y - kMargin);
            }
        }
    }
    return std::nullopt;
}

bool FramedPicture::clientFullyPainted() const {
    for (int y = 0; y < client_.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(client_.constScanLine(y));
        if (std::find(row, row + client_.width(), kUntouched) != row + client_.width()) {
            return false;
        }
    }
    return true;
}

}  // namespace dmg::test
