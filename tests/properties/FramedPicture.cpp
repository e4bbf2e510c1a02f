/*
 * Builds a picture whose client area is a window into a larger frame image, then checks after
 * painting that nothing outside the window changed and that everything inside it did. reframe lays
 * the frame out at the tail of a reusable pixel buffer and, under the address sanitizer, poisons
 * the unused head. It fills every pixel with kUntouched and points the client image kMargin rows
 * down and kMargin pixels in. Painting goes through client(), and touchedMarginPixel and
 * clientFullyPainted then read the frame and client rows, which are the same memory.
 */
#include "FramedPicture.h"

#include <algorithm>

// The sanitizer's own switch, or the build's when this file itself is left uninstrumented but
// the program around it is not.
#if defined(__SANITIZE_ADDRESS__) || defined(DMG_POISON_WITH_ASAN)
#define DMG_FRAME_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DMG_FRAME_POISON 1
#endif
#endif

#ifdef DMG_FRAME_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace dmg::test {

FramedPicture::FramedPicture(int width, int height) {
    reframe(width, height);
}

FramedPicture::~FramedPicture() {
    // Unpoisons the head before buffer_ is destroyed along with the object.
    poisonHead(false);
}

void FramedPicture::reframe(int width, int height) {
    // Example: with kMargin 8, a 10 x 5 client gives a 26 x 21 frame of 546 pixels; a kept buffer
    // of 1000 pixels then puts the frame 454 pixels in.
    const int frameWidth = width + 2 * kMargin;
    const int frameHeight = height + 2 * kMargin;
    const auto framePixels = static_cast<std::size_t>(frameWidth) * frameHeight;
    // Unpoisoned while headPixels_ still describes the old head, and both images dropped, before
    // the buffer may be replaced below.
    poisonHead(false);
    client_ = QImage();
    frame_ = QImage();
    // The buffer only grows, so the subtraction below never wraps.
    if (framePixels > buffer_.size()) {
        buffer_ = std::vector<QRgb>(framePixels);
    }
    headPixels_ = buffer_.size() - framePixels;
    poisonHead(true);
    frame_ = QImage(reinterpret_cast<uchar*>(buffer_.data() + headPixels_), frameWidth, frameHeight,
                    qsizetype{frameWidth} * 4, QImage::Format_RGB32);
    clear();
    // The client uses the frame's stride, so one client row steps one frame row and a write past
    // the client's right edge lands in the right margin.
    uchar* const origin = frame_.bits() + kMargin * frame_.bytesPerLine() + kMargin * 4;
    client_ = QImage(origin, width, height, frame_.bytesPerLine(), QImage::Format_RGB32);
}

void FramedPicture::poisonHead(bool poisoned) {
#ifdef DMG_FRAME_POISON
    const std::size_t bytes = headPixels_ * sizeof(QRgb);
    if (poisoned) {
        __asan_poison_memory_region(buffer_.data(), bytes);
    } else {
        __asan_unpoison_memory_region(buffer_.data(), bytes);
    }
#else
    (void)poisoned;
#endif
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
        // find_if returns the end of its range when nothing matches: clientStart for the left
        // part, end for the right part. Outside client rows, the left part is the whole row and
        // the right part is empty.
        for (const QRgb* pixel : {touched(row, clientStart), touched(clientEnd, end)}) {
            if (pixel != clientStart && pixel != end) {
                // Example: frame column 3 of frame row 0 is reported as (-5, -8), so margin pixels
                // come out negative or beyond the client size.
                return QPoint(static_cast<int>(pixel - row) - kMargin, y - kMargin);
            }
        }
    }
    return std::nullopt;
}

bool FramedPicture::clientFullyPainted() const {
    const int width = client_.width();
    for (int y = 0; y < client_.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(client_.constScanLine(y));
        // Counted over the whole row without an early exit, which the compiler turns into
        // vector compares: almost every picture is painted fully.
        int untouched = 0;
        for (int x = 0; x < width; ++x) {
            untouched += row[x] == kUntouched;
        }
        // One untouched pixel in a row ends the check at that row.
        if (untouched != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace dmg::test
