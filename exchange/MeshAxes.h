#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace dmg::exchange {

// Which axis of a mesh file points up once the mesh library has read it. The model's own axes
// are X, Y, Z with Z up.
enum class UpAxis { Y, Z };

// How a mesh file's coordinates become model coordinates: the up axis, unless the file's usual
// one, and a factor (for a file in centimetres, 0.01).
struct MeshPlacement {
    std::optional<UpAxis> up;
    float scale = 1.0f;
};

// STL and PLY come out of the mesh library Z up, every other format (glTF, OBJ, Collada, X3D,
// FBX, 3DS) Y up; the file name's extension, in any case, tells which.
UpAxis usualUpAxis(std::string_view path);

// A point of the mesh in model axes: a Y-up point (x, y, z) is the model's (x, -z, y), as glTF's
// is (ModelAxes.h), so that a mesh exported beside the boxes lines up with them; a Z-up point
// keeps its axes. Then scaled.
std::array<float, 3> toModelAxes(float x, float y, float z, UpAxis up, float scale);

}  // namespace dmg::exchange
