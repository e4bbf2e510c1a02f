#pragma once

// The vertex positions of a glTF mesh, read through its accessors with every index, offset,
// stride and count checked against the bytes that are there. Internal to exchange/.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GltfBuffers.h"
#include "GltfJson.h"

namespace dmg::exchange::gltf {

using Position = std::array<float, 3>;

// The POSITION values of every primitive of mesh index, in glTF's axes. where names the node
// whose mesh it is. Positions must be plain 32-bit floats, each a finite number; throws
// dmg::Error naming the accessor otherwise. budget is the number of positions the caller may
// still take; the count read is taken from it, and a mesh that holds more throws, so that no
// document can make the import read or keep without bound.
std::vector<Position> meshPositions(const Json& document, GltfBuffers& buffers, std::uint64_t mesh,
                                    const std::string& where, std::uint64_t& budget);

}  // namespace dmg::exchange::gltf
