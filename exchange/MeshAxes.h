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

// A point of the mesh in model axes: a Y-up point (x, y, z) is the model's (x, -z, y), the
// inverse of how the model is written Y up; a Z-up point keeps its axes. Then scaled.
std::array<float, 3> toModelAxes(float x, float y, float z, UpAxis up, float scale);

// "y" or "z"; anything else throws ValueError saying what it must be ("must be y or z, not ...").
UpAxis parseUpAxis(std::string_view text);
// A finite factor above zero in the dump's decimal forms; anything else throws ValueError.
float parseMeshScale(std::string_view text);

}  // namespace dmg::exchange
