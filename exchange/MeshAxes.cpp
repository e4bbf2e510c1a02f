/*
 * Chooses a mesh file's usual up axis from its extension and turns mesh points into model axes.
 * Y-up points go through the glTF conversion, Z-up points keep their axes, and both are then
 * scaled.
 */
#include "exchange/MeshAxes.h"

#include "exchange/ModelAxes.h"

namespace dmg::exchange {

namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) {
        return false;
    }
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        const char c = tail[i];
        // Only the text is lowered, and only its ASCII letters, so ending must be given in lower
        // case: "MODEL.STL" matches ".stl".
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != ending[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

UpAxis usualUpAxis(std::string_view path) {
    return endsWithIgnoringCase(path, ".stl") || endsWithIgnoringCase(path, ".ply") ? UpAxis::Z
                                                                                    : UpAxis::Y;
}

std::array<float, 3> toModelAxes(float x, float y, float z, UpAxis up, float scale) {
    const std::array<float, 3> turned =
        up == UpAxis::Y ? modelFromGltf(std::array{x, y, z}) : std::array{x, y, z};
    // For example, Y-up (1, 2, 3) with scale 2 becomes (1, -3, 2) turned, then (2, -6, 4).
    return {turned[0] * scale, turned[1] * scale, turned[2] * scale};
}

}  // namespace dmg::exchange
