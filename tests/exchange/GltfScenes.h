#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "data/DamageImage.h"

namespace dmg::test {

using SceneJson = nlohmann::ordered_json;
using Vec3 = std::array<float, 3>;

inline constexpr int kDescendingXRecord = 7;   // corner1X > corner2X
inline constexpr int kNegativeZeroRecord = 3;  // -0.0 in corner1Y, corner2Z and pointX
inline constexpr int kExtremeRecord = 12;      // +-3.4e38, denormals and 1e-7
inline constexpr int kNotInUseRecord = 20;     // inUse 0
inline constexpr int kOddFlagRecord = 21;      // inUse 2: not in use either

// A patterned header, every record but two in use, plain boxes in ascending corner order but
// for the records above, and odd values (NaN, infinity) in the other singles, which no import
// may touch.
DamageImage exchangeBase();

// A glTF scene opened for editing as a tool would change it: its JSON and its one buffer.
struct EditableScene {
    SceneJson json;
    std::string bin;

    // The scene dmgedit exports for image.
    static EditableScene exported(const DamageImage& image);

    std::string glb() const;
    // The JSON form with the buffer inside as a data: URI.
    std::string gltfText() const;

    // The node whose name starts with prefix ("HB07"); fails the test when there is none.
    std::size_t nodeIndex(std::string_view prefix) const;
    SceneJson& node(std::string_view prefix) { return json["nodes"][nodeIndex(prefix)]; }
    // The POSITION accessor of the node's mesh.
    std::size_t positionAccessor(std::string_view prefix) const;

    // Vertex i of an accessor in glTF's axes, read from and written into the buffer.
    Vec3 position(std::size_t accessor, std::size_t i) const;
    void setPosition(std::size_t accessor, std::size_t i, const Vec3& gltf);
    std::size_t count(std::size_t accessor) const;

    // A new mesh node with these glTF positions, listed in the scene; its index.
    std::size_t addMeshNode(const std::string& name, const std::vector<Vec3>& gltf);
    // A new node without a mesh (an empty, a light, a camera) made the parent of child.
    std::size_t addParent(const std::string& name, std::size_t child, const SceneJson& transform);
};

// A single field of record n.
float singleOf(const DamageImage& image, int n, Field field);
void setSingleOf(DamageImage& image, int n, Field field, float value);

}  // namespace dmg::test
