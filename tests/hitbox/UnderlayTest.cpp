#include "hitbox/Underlay.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "PictureSupport.h"
#include "hitbox/HitBoxDrawing.h"

namespace dmg::test {
namespace {

using exchange::MeshTriangles;
using hitbox::ClientSize;
using hitbox::drawSilhouette;
using hitbox::HitBoxView;
using hitbox::kUnderlayFill;
using hitbox::kUnderlayOutline;
using hitbox::LayerPicture;

// What a layer shows at each pixel: 0 nothing, 1 fill, 2 outline; row by row.
using PixelKinds = std::vector<std::vector<int>>;

PixelKinds kindsOf(const LayerPicture& layer, ClientSize client) {
    PixelKinds kinds(client.height, std::vector<int>(client.width, 0));
    EXPECT_EQ(layer.height(), client.height);
    for (int y = 0; y < client.height; ++y) {
        for (const LayerPicture::Run* run = layer.rowBegin(y); run != layer.rowEnd(y); ++run) {
            for (std::int64_t x = run->begin; x < run->end; ++x) {
                EXPECT_EQ(kinds[y][x], 0) << "two runs over " << x << ", " << y;
                kinds[y][x] = run->pixel == hitbox::toPixel(kUnderlayOutline) ? 2 : 1;
            }
        }
    }
    return kinds;
}

// "" when both show the same, else how many pixels differ and the first of them.
std::string differences(const PixelKinds& drawn, const PixelKinds& expected) {
    int count = 0;
    std::string first;
    for (std::size_t y = 0; y < expected.size(); ++y) {
        for (std::size_t x = 0; x < expected[y].size(); ++x) {
            if (drawn[y][x] != expected[y][x]) {
                if (count++ == 0) {
                    first = " first at " + std::to_string(x) + ", " + std::to_string(y) + ": " +
                            std::to_string(drawn[y][x]) + " for " + std::to_string(expected[y][x]);
                }
            }
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ," + first;
}

// The outline from the covered pixels: those beside an uncovered pixel of the picture.
PixelKinds withOutline(const std::vector<std::vector<bool>>& covered) {
    const int height = static_cast<int>(covered.size());
    const int width = height > 0 ? static_cast<int>(covered[0].size()) : 0;
    PixelKinds kinds(height, std::vector<int>(width, 0));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!covered[y][x]) {
                continue;
            }
            const bool outline =
                (x > 0 && !covered[y][x - 1]) || (x + 1 < width && !covered[y][x + 1]) ||
                (y > 0 && !covered[y - 1][x]) || (y + 1 < height && !covered[y + 1][x]);
            kinds[y][x] = outline ? 2 : 1;
        }
    }
    return kinds;
}

// With one pixel a unit, a point in whole units lies at (origin x + h, origin y - v).
struct PixelCorner {
    long long x;
    long long y;
};

// The pixel-centre rule stated with edge functions, apart from the scan lines: a centre strictly
// inside every edge is covered, and one exactly on an edge only when the triangle lies to that
// edge's right (its left edge). Everything doubled, so that centres are whole numbers.
bool referenceCovers(const std::array<PixelCorner, 3>& t, long long x, long long y) {
    __extension__ using Wide = __int128;
    const Wide px = 2 * x + 1;
    const Wide py = 2 * y + 1;
    const Wide area =
        Wide(t[1].x - t[0].x) * (t[2].y - t[0].y) - Wide(t[1].y - t[0].y) * (t[2].x - t[0].x);
    if (area == 0) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        PixelCorner a = t[i];
        PixelCorner b = t[(i + 1) % 3];
        if (area < 0) {
            std::swap(a, b);
        }
        // Positive inside, for either winding once a and b are in order.
        const Wide edge =
            Wide(2 * (b.x - a.x)) * (py - 2 * a.y) - Wide(2 * (b.y - a.y)) * (px - 2 * a.x);
        const bool leftEdge = a.y > b.y;
        if (edge < 0 || (edge == 0 && !leftEdge)) {
            return false;
        }
    }
    return true;
}

constexpr ClientSize kSmall{40, 30};
// OriginX and OriginY of the small client.
constexpr long long kOriginX = 20;
constexpr long long kOriginY = 12;

MeshTriangles topViewMesh(const std::vector<std::array<PixelCorner, 3>>& triangles) {
    MeshTriangles mesh;
    for (const auto& triangle : triangles) {
        for (const PixelCorner& corner : triangle) {
            mesh.coordinates.push_back(static_cast<float>(corner.x - kOriginX));
            mesh.coordinates.push_back(static_cast<float>(kOriginY - corner.y));
            mesh.coordinates.push_back(0.0f);
        }
    }
    return mesh;
}

PixelKinds referenceKinds(const std::vector<std::array<PixelCorner, 3>>& triangles) {
    std::vector<std::vector<bool>> covered(kSmall.height, std::vector<bool>(kSmall.width, false));
    for (const auto& triangle : triangles) {
        for (int y = 0; y < kSmall.height; ++y) {
            for (int x = 0; x < kSmall.width; ++x) {
                if (referenceCovers(triangle, x, y)) {
                    covered[y][x] = true;
                }
            }
        }
    }
    return withOutline(covered);
}

// Small triangles in and around the picture, slivers and ones that reach far beyond it, where
// the edge steps need more than 64 bits.
TEST(Silhouette, CoversThePixelsWhoseCentresTheTrianglesHold) {
    std::mt19937 random(11);
    const auto between = [&](long long low, long long high) {
        return std::uniform_int_distribution<long long>(low, high)(random);
    };
    for (int scene = 0; scene < 400; ++scene) {
        std::vector<std::array<PixelCorner, 3>> triangles;
        const int count = static_cast<int>(between(1, 4));
        for (int i = 0; i < count; ++i) {
            std::array<PixelCorner, 3> triangle;
            for (PixelCorner& corner : triangle) {
                const bool far = between(0, 9) == 0;
                corner = far ? PixelCorner{between(-3000000, 3000000), between(-3000000, 3000000)}
                             : PixelCorner{between(-8, 48), between(-8, 38)};
            }
            triangles.push_back(triangle);
        }
        const LayerPicture layer =
            drawSilhouette(topViewMesh(triangles), HitBoxView::Top, 1, kSmall);
        ASSERT_EQ(differences(kindsOf(layer, kSmall), referenceKinds(triangles)), "")
            << "scene " << scene;
    }
}

// Vertices far beyond the range of any pixel are drawn without overflow: a triangle around the
// whole picture covers it all, and the picture's edge is no outline.
TEST(Silhouette, HugeTriangleAroundThePictureCoversEveryPixel) {
    const float huge = 3e38f;
    const MeshTriangles mesh{{-huge, -huge, 0, huge, -huge, 0, 0, huge, 0}};
    const PixelKinds kinds = kindsOf(drawSilhouette(mesh, HitBoxView::Top, 14, kSmall), kSmall);
    EXPECT_EQ(differences(kinds, PixelKinds(kSmall.height, std::vector<int>(kSmall.width, 1))), "");
}

class SilhouetteView : public ::testing::TestWithParam<HitBoxView> {};

// Each view draws its own pair of model axes, as the boxes do.
TEST_P(SilhouetteView, ProjectsTheViewsAxes) {
    const std::array<float, 9> triangle{1.5f, -2.0f, 3.25f, -4.0f, 5.5f, -1.0f, 6.0f, 2.0f, 7.5f};
    const std::array<int, 2> axes = GetParam() == HitBoxView::Top         ? std::array{0, 1}
                                    : GetParam() == HitBoxView::RightSide ? std::array{1, 2}
                                                                          : std::array{0, 2};
    MeshTriangles flat;
    for (int corner = 0; corner < 3; ++corner) {
        flat.coordinates.push_back(triangle[corner * 3 + axes[0]]);
        flat.coordinates.push_back(triangle[corner * 3 + axes[1]]);
        flat.coordinates.push_back(0.0f);
    }
    const MeshTriangles mesh{{triangle.begin(), triangle.end()}};
    const ClientSize client{200, 150};
    const PixelKinds drawn = kindsOf(drawSilhouette(mesh, GetParam(), 9, client), client);
    EXPECT_EQ(differences(drawn, kindsOf(drawSilhouette(flat, HitBoxView::Top, 9, client), client)),
              "");
    EXPECT_NE(drawn, PixelKinds(client.height, std::vector<int>(client.width, 0)));
}

INSTANTIATE_TEST_SUITE_P(Views, SilhouetteView,
                         ::testing::Values(HitBoxView::Top, HitBoxView::RightSide,
                                           HitBoxView::BackSide));

// The twelve triangles of a box's faces.
MeshTriangles boxMesh(Position a, Position b) {
    const auto corner = [&](int i) {
        return Position{(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z};
    };
    constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    MeshTriangles mesh;
    for (const auto& face : kFaces) {
        for (const int i : {face[0], face[1], face[2], face[0], face[2], face[3]}) {
            const Position p = corner(i);
            mesh.coordinates.insert(mesh.coordinates.end(), {p.x, p.y, p.z});
        }
    }
    return mesh;
}

struct BoxCase {
    Position first;
    Position second;
};

class SilhouetteOfABox : public ::testing::TestWithParam<BoxCase> {};

// A box's silhouette fills the pixels from its first corner's column and row up to the second's,
// placed to the thousandth and truncated toward the origin as the box is: its outline lies on
// the inner pixel of each of the box's two-pixel edges.
TEST_P(SilhouetteOfABox, FillsThePixelsBetweenTheBoxsCorners) {
    const ClientSize client{500, 500};
    const std::int32_t unitPixels = 14;
    const auto column = [&](float h) {
        return hitbox::OriginX(client) +
               hitbox::ToPixelX(static_cast<std::int32_t>(std::nearbyint(h * 1000.0)), unitPixels);
    };
    const auto row = [&](float v) {
        return hitbox::OriginY(client) +
               hitbox::ToPixelY(static_cast<std::int32_t>(std::nearbyint(v * 1000.0)), unitPixels);
    };
    const std::int32_t left = std::min(column(GetParam().first.x), column(GetParam().second.x));
    const std::int32_t right = std::max(column(GetParam().first.x), column(GetParam().second.x));
    const std::int32_t top = std::min(row(GetParam().first.y), row(GetParam().second.y));
    const std::int32_t bottom = std::max(row(GetParam().first.y), row(GetParam().second.y));
    std::vector<std::vector<bool>> covered(client.height, std::vector<bool>(client.width, false));
    for (int y = std::max(top, 0); y < std::min(bottom, client.height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, client.width); ++x) {
            covered[y][x] = true;
        }
    }
    const LayerPicture layer = drawSilhouette(boxMesh(GetParam().first, GetParam().second),
                                              HitBoxView::Top, unitPixels, client);
    EXPECT_EQ(differences(kindsOf(layer, client), withOutline(covered)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SilhouetteOfABox,
    ::testing::Values(BoxCase{{1.0f, 1.0f, 0.0f}, {3.5f, -2.25f, 1.0f}},
                      BoxCase{{-1.03f, -0.5f, -1.0f}, {0.77f, 2.571f, 1.0f}},
                      BoxCase{{4.2f, 3.3f, 2.0f}, {-6.9f, -0.01f, -2.0f}},    // corners reversed
                      BoxCase{{-20.0f, -20.0f, 0.0f}, {20.0f, 20.0f, 1.0f}},  // beyond the picture
                      BoxCase{{0.5f, 0.5f, 0.0f}, {0.5f, 3.0f, 1.0f}}));      // no width at all

TEST(UnderlayPicture, IsDrawnAgainOnlyWhenViewScaleOrSizeChange) {
    hitbox::Underlay underlay(boxMesh({-1, -1, -1}, {2, 3, 4}));
    const std::uint64_t first = underlay.pictureFor(HitBoxView::Top, 14, {500, 500}).number();
    EXPECT_EQ(underlay.pictureFor(HitBoxView::Top, 14, {500, 500}).number(), first);
    std::vector<std::uint64_t> numbers{first};
    for (const auto& [view, unitPixels, client] :
         {std::tuple{HitBoxView::RightSide, 14, ClientSize{500, 500}},
          std::tuple{HitBoxView::RightSide, 15, ClientSize{500, 500}},
          std::tuple{HitBoxView::RightSide, 15, ClientSize{501, 500}},
          std::tuple{HitBoxView::RightSide, 15, ClientSize{501, 499}}}) {
        numbers.push_back(underlay.pictureFor(view, unitPixels, client).number());
        EXPECT_EQ(std::count(numbers.begin(), numbers.end(), numbers.back()), 1);
    }
}

// Over the grid and under the boxes: the underlay takes the place of background and grid pixels
// only, and the grid still shows beside it.
TEST(UnderlayPicture, ReplacesOnlyBackgroundAndGridUnderTheBoxes) {
    DamageImage image;
    PutRecord(image, 3, {-2, -1, 0}, {5, 4, 1}, {1, 1, 0});
    PutRecord(image, 17, {-8, 2, 0}, {-3, 9, 1}, {-5, 5, 0});
    const auto draw = [&](hitbox::Underlay* underlay) {
        QImage picture(500, 500, QImage::Format_RGB32);
        hitbox::CanvasState pen;
        hitbox::ViewerState state;
        hitbox::Canvas canvas(picture, pen);
        hitbox::drawPicture(canvas, image, state, {500, 500}, 535, underlay);
        return picture;
    };
    hitbox::Underlay underlay(boxMesh({-4, -3, 0}, {6, 6, 1}));
    const QImage plain = draw(nullptr);
    const QImage over = draw(&underlay);
    int replaced = 0;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 500; ++x) {
            const hitbox::Colour before = PixelAt(plain, x, y);
            const hitbox::Colour after = PixelAt(over, x, y);
            if (before != after) {
                ASSERT_TRUE(before == hitbox::kSilver || before == hitbox::kYellow)
                    << x << ", " << y;
                ASSERT_TRUE(after == kUnderlayFill || after == kUnderlayOutline) << x << ", " << y;
                ++replaced;
            }
        }
    }
    EXPECT_GT(replaced, 10 * 14 * 9 * 14 / 2);
    EXPECT_TRUE(Contains(over, hitbox::kYellow));
    EXPECT_TRUE(Contains(over, 0x00B400));  // record 3's box, over the silhouette
}

}  // namespace
}  // namespace dmg::test
