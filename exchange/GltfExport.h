#pragma once

#include <optional>
#include <span>
#include <string>

#include "data/DamageImage.h"

namespace dmg::exchange {

// Binary glTF (.glb), or a glTF JSON text (.gltf) with its buffer inside as a data: URI.
enum class GltfFormat { Binary, Text };

// The format a file name asks for by its suffix, ".glb" or ".gltf" in any case; nullopt for
// any other name.
std::optional<GltfFormat> gltfFormatOfName(const std::string& path);

// The size of the tetrahedron that stands for a point: its vertices are p, p + d x, p + d y and
// p + d z, so that p is their per-axis minimum whatever order a tool keeps them in.
inline constexpr float kPointMarkerSize = 0.0625f;

// The hit boxes of every record in use as a glTF 2.0 scene: each box one mesh node "HBnn
// Caption" of 8 vertices and 12 triangles, each point one mesh node "PTnn Caption" of 4
// vertices, all in world coordinates with no node transform, the model's Z-up axes turned to
// glTF's Y up (ModelAxes.h); the extras {"record": n, "role": "box"|"point"} find a node when
// its name is lost; materials in the viewer's colours, half transparent. captions[n - 1] is
// record n's caption; an empty or missing one leaves the name without caption. A coordinate of
// a record in use that is no finite number throws dmg::Error naming it: glTF holds finite
// positions only.
std::string exportHitBoxes(const DamageImage& image, std::span<const std::string> captions,
                           GltfFormat format);

}  // namespace dmg::exchange
