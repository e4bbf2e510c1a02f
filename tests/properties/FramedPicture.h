#pragma once

#include <QImage>
#include <QPoint>
#include <optional>
#include <vector>

namespace dmg::test {

// A client-sized picture whose pixels lie inside a larger image: it shares the larger image's
// rows, so a pixel painted outside the client area lands in the margin around it (or beyond the
// buffer, where the sanitizers stop) instead of being clipped away unseen.
//
// The frame lies at the end of its buffer, which is kept from one client size to the next while
// it is large enough: one picture serves a run of pictures of every size without a fresh
// megabyte each time. Under the address sanitizer the unused head of the buffer is poisoned, so
// a pixel painted there is caught as one painted before the buffer would be.
class FramedPicture {
  public:
    static constexpr int kMargin = 8;
    static constexpr QRgb kUntouched = 0xFF010203;  // a colour the picture never uses

    FramedPicture(int width, int height);
    ~FramedPicture();
    FramedPicture(const FramedPicture&) = delete;
    FramedPicture& operator=(const FramedPicture&) = delete;

    // A client of another size, every pixel untouched.
    void reframe(int width, int height);
    QImage& client() { return client_; }
    // Every pixel, margin and client, back to the untouched colour, for the next picture.
    void clear();

    // The first pixel outside the client area that is no longer the untouched colour, in
    // client coordinates.
    std::optional<QPoint> touchedMarginPixel() const;
    bool clientFullyPainted() const;

  private:
    void poisonHead(bool poisoned);

    std::vector<QRgb> buffer_;
    std::size_t headPixels_ = 0;  // the pixels of the buffer before the frame
    QImage frame_;
    QImage client_;
};

}  // namespace dmg::test
