#pragma once

#include <cstdint>

#include "exchange/TriangleFrame.h"
#include "hitbox/Canvas.h"
#include "hitbox/ViewGeometry.h"
#include "hitbox/ViewerState.h"

namespace dmg::hitbox {

// A light blue that no record, the grid, the markers or the background uses, and its outline a
// shade darker.
inline constexpr Colour kUnderlayFill = 0xEED8C6;
inline constexpr Colour kUnderlayOutline = 0xCEAE96;

// The mesh's triangles projected as the boxes are (each coordinate rounded to a thousandth of a
// unit, its pixel offset truncated toward the origin) and filled by scan lines: a pixel whose
// centre lies in a triangle is covered (on a left or upper edge, not on a right or lower one).
// Covered pixels beside an uncovered one in the picture are the outline, the others the fill.
LayerPicture drawSilhouette(const exchange::MeshTriangles& mesh, HitBoxView view,
                            std::int32_t unitPixels, ClientSize client);

// A mesh shown under the boxes. Its silhouette is drawn once for each view, scale and client
// size in turn and kept until one of them changes.
class Underlay {
  public:
    explicit Underlay(exchange::MeshTriangles mesh) : mesh_(std::move(mesh)) {}

    const LayerPicture& pictureFor(HitBoxView view, std::int32_t unitPixels, ClientSize client);
    const exchange::MeshTriangles& mesh() const { return mesh_; }

  private:
    struct Key {
        HitBoxView view;
        std::int32_t unitPixels;
        std::int32_t width;
        std::int32_t height;
        bool operator==(const Key&) const = default;
    };

    exchange::MeshTriangles mesh_;
    bool drawn_ = false;
    Key key_{};
    LayerPicture picture_;
};

}  // namespace dmg::hitbox
