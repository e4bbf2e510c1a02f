#include "hitbox/Underlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace dmg::hitbox {

namespace {

__extension__ using Int128 = __int128;

// Model units beyond which a vertex is drawn nearer, along its direction from the origin: far
// beyond any picture, and near enough that every pixel step below fits 64 bits.
constexpr double kFarthest = 1e9;
// Below this pixel distance from the picture's corner the edge arithmetic fits 64 bits.
constexpr std::int64_t kNearPixels = std::int64_t{1} << 20;

struct PixelPoint {
    std::int64_t x;
    std::int64_t y;
};

// The horizontal and vertical model axes of a view, as indexes of x, y and z.
std::array<int, 2> viewAxes(HitBoxView view) {
    switch (view) {
        case HitBoxView::Top:
            return {0, 1};
        case HitBoxView::RightSide:
            return {1, 2};
        case HitBoxView::BackSide:
            break;
    }
    return {0, 2};
}

// The nearest whole number, halves to even, as the default rounding of an addition gives it:
// 1.5 * 2^52 has no fraction bits left for |value| below 2^51, so the sum drops the fraction as
// the rounding rule says. Far cheaper than a call for every vertex of a large mesh.
double roundHalfToEven(double value) {
    constexpr double kShift = 0x1.8p52;
    return std::abs(value) < 0x1p51 ? (value + kShift) - kShift : value;
}

// As a box corner is placed: thousandths of a unit, halves to even, then the pixel offset
// truncated toward the origin.
std::int64_t pixelOffset(double coordinate, std::int32_t unitPixels) {
    const auto thousandths = static_cast<std::int64_t>(roundHalfToEven(coordinate * 1000.0));
    return thousandths * unitPixels / 1000;
}

class Projection {
  public:
    Projection(HitBoxView view, std::int32_t unitPixels, ClientSize client)
        : axes_(viewAxes(view)),
          unitPixels_(unitPixels),
          originX_(OriginX(client)),
          originY_(OriginY(client)) {}

    PixelPoint operator()(const float* corner) const {
        double h = corner[axes_[0]];
        double v = corner[axes_[1]];
        const double farthest = std::max(std::abs(h), std::abs(v));
        if (farthest > kFarthest) {
            h *= kFarthest / farthest;
            v *= kFarthest / farthest;
        }
        return {originX_ + pixelOffset(h, unitPixels_), originY_ - pixelOffset(v, unitPixels_)};
    }

  private:
    std::array<int, 2> axes_;
    std::int32_t unitPixels_;
    std::int64_t originX_;
    std::int64_t originY_;
};

template <typename T>
T floorDiv(T numerator, T denominator) {
    const T quotient = numerator / denominator;
    return quotient - ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)));
}

// The first column whose centre lies at or right of the edge from a to b (a above b) on the
// row whose centre is y + 1/2: ceil(x - 1/2) for the edge's x there, exactly.
template <typename T>
std::int64_t firstColumnRightOf(PixelPoint a, PixelPoint b, std::int64_t y) {
    const T denominator = T(2) * (b.y - a.y);
    const T along = T(2 * y + 1 - 2 * a.y) * (b.x - a.x);
    const T numerator = T(2) * a.x * denominator + T(2) * along - denominator;
    return static_cast<std::int64_t>(-floorDiv<T>(-numerator, T(2) * denominator));
}

// Which pixels the triangles cover, and for each row the columns between its first and last
// covered pixel.
class Coverage {
  public:
    Coverage(std::int64_t width, std::int64_t height)
        : width_(width),
          height_(height),
          covered_(static_cast<std::size_t>(width * height), 0),
          rowFirst_(static_cast<std::size_t>(height), width),
          rowEnd_(static_cast<std::size_t>(height), 0) {}

    void addTriangle(std::array<PixelPoint, 3> corner) {
        // Top to bottom, in three steps.
        const auto order = [&](int a, int b) {
            if (corner[b].y < corner[a].y) {
                std::swap(corner[a], corner[b]);
            }
        };
        order(0, 1);
        order(1, 2);
        order(0, 1);
        const auto [lowX, highX] = std::minmax({corner[0].x, corner[1].x, corner[2].x});
        if (corner[0].y == corner[2].y || highX <= 0 || lowX >= width_) {
            return;
        }
        const bool near = std::max(std::abs(lowX), std::abs(highX)) < kNearPixels &&
                          std::abs(corner[0].y) < kNearPixels &&
                          std::abs(corner[2].y) < kNearPixels;
        if (near) {
            fillRows<std::int64_t>(corner);
        } else {
            fillRows<Int128>(corner);
        }
    }

    bool at(std::int64_t x, std::int64_t y) const {
        return covered_[static_cast<std::size_t>(y * width_ + x)] != 0;
    }
    std::int64_t rowFirst(std::int64_t y) const { return rowFirst_[static_cast<std::size_t>(y)]; }
    std::int64_t rowEnd(std::int64_t y) const { return rowEnd_[static_cast<std::size_t>(y)]; }

  private:
    // Rows whose centre lies at or below the top corner and above the bottom one.
    template <typename T>
    void fillRows(const std::array<PixelPoint, 3>& corner) {
        const std::int64_t firstRow = std::max<std::int64_t>(corner[0].y, 0);
        const std::int64_t endRow = std::min<std::int64_t>(corner[2].y, height_);
        for (std::int64_t y = firstRow; y < endRow; ++y) {
            const bool upper = y < corner[1].y;
            const std::int64_t longEdge = firstColumnRightOf<T>(corner[0], corner[2], y);
            const std::int64_t shortEdge = upper ? firstColumnRightOf<T>(corner[0], corner[1], y)
                                                 : firstColumnRightOf<T>(corner[1], corner[2], y);
            const std::int64_t left = std::max<std::int64_t>(std::min(longEdge, shortEdge), 0);
            const std::int64_t right = std::min(std::max(longEdge, shortEdge), width_);
            if (left < right) {
                std::memset(covered_.data() + y * width_ + left, 1,
                            static_cast<std::size_t>(right - left));
                auto& first = rowFirst_[static_cast<std::size_t>(y)];
                auto& end = rowEnd_[static_cast<std::size_t>(y)];
                first = std::min(first, left);
                end = std::max(end, right);
            }
        }
    }

    std::int64_t width_;
    std::int64_t height_;
    std::vector<std::uint8_t> covered_;
    std::vector<std::int64_t> rowFirst_;
    std::vector<std::int64_t> rowEnd_;
};

// A covered pixel beside an uncovered one; the picture's edge is no outline, since the mesh
// may go on beyond it.
bool isOutline(const Coverage& coverage, std::int64_t x, std::int64_t y, std::int64_t width,
               std::int64_t height) {
    return (x > 0 && !coverage.at(x - 1, y)) || (x + 1 < width && !coverage.at(x + 1, y)) ||
           (y > 0 && !coverage.at(x, y - 1)) || (y + 1 < height && !coverage.at(x, y + 1));
}

LayerPicture runsOf(const Coverage& coverage, std::int64_t width, std::int64_t height) {
    const QRgb fill = toPixel(kUnderlayFill);
    const QRgb outline = toPixel(kUnderlayOutline);
    std::vector<LayerPicture::Run> runs;
    std::vector<std::size_t> rowStarts;
    rowStarts.reserve(static_cast<std::size_t>(height) + 1);
    for (std::int64_t y = 0; y < height; ++y) {
        rowStarts.push_back(runs.size());
        const std::size_t rowStart = runs.size();
        for (std::int64_t x = coverage.rowFirst(y); x < coverage.rowEnd(y); ++x) {
            if (!coverage.at(x, y)) {
                continue;
            }
            const QRgb pixel = isOutline(coverage, x, y, width, height) ? outline : fill;
            if (runs.size() > rowStart && runs.back().end == x && runs.back().pixel == pixel) {
                ++runs.back().end;
            } else {
                runs.push_back({x, x + 1, pixel});
            }
        }
    }
    rowStarts.push_back(runs.size());
    return LayerPicture(std::move(runs), std::move(rowStarts));
}

}  // namespace

LayerPicture drawSilhouette(const exchange::MeshTriangles& mesh, HitBoxView view,
                            std::int32_t unitPixels, ClientSize client) {
    const std::int64_t width = std::max(client.width, 0);
    const std::int64_t height = std::max(client.height, 0);
    Coverage coverage(width, height);
    const Projection project(view, unitPixels, client);
    const float* corner = mesh.coordinates.data();
    for (std::size_t i = 0; i < mesh.triangleCount(); ++i, corner += 9) {
        coverage.addTriangle({project(corner), project(corner + 3), project(corner + 6)});
    }
    return runsOf(coverage, width, height);
}

const LayerPicture& Underlay::pictureFor(HitBoxView view, std::int32_t unitPixels,
                                         ClientSize client) {
    const Key key{view, unitPixels, client.width, client.height};
    if (!drawn_ || key != key_) {
        picture_ = drawSilhouette(mesh_, view, unitPixels, client);
        key_ = key;
        drawn_ = true;
    }
    return picture_;
}

}  // namespace dmg::hitbox
