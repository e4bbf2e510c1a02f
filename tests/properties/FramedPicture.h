#pragma once

#include <QImage>
#include <QPoint>
#include <optional>

namespace dmg::test {

// A client-sized picture whose pixels lie inside a larger image: it shares the larger image's
// rows, so a pixel painted outside the client area lands in the margin around it (or beyond the
// buffer, where the sanitizers stop) instead of being clipped away unseen.
class FramedPicture {
  public:
    static constexpr int kMargin = 8;
    static constexpr QRgb kUntouched = 0xFF010203;  // a colour the picture never uses

    FramedPicture(int width, int height);
    FramedPicture(const FramedPicture&) = delete;
    FramedPicture& operator=(const FramedPicture&) = delete;

    QImage& client() { return client_; }
    // Every pixel, margin and client, back to the untouched colour, for the next picture.
    void clear();

    // The first pixel outside the client area that is no longer the untouched colour, in
    // client coordinates.
    std::optional<QPoint> touchedMarginPixel() const;
    bool clientFullyPainted() const;

  private:
    QImage frame_;
    QImage client_;
};

}  // namespace dmg::test
