#pragma once

#include <array>

namespace dmg::exchange {

// The damage file's model axes (x, y, z) have Z up; glTF, like most mesh formats, has Y up.
// The model's (x, y, z) is glTF's (x, z, -y), a rotation about the X axis, so that a program
// that reads glTF into a Z-up world (Blender does) shows the model axes as its own. Both ways
// only move and negate components: every value, -0.0 and NaN payloads included, comes back
// with its bits.
template <typename Number>
constexpr std::array<Number, 3> gltfFromModel(const std::array<Number, 3>& model) {
    return {model[0], model[2], -model[1]};
}

template <typename Number>
constexpr std::array<Number, 3> modelFromGltf(const std::array<Number, 3>& gltf) {
    return {gltf[0], -gltf[2], gltf[1]};
}

}  // namespace dmg::exchange
