#pragma once

// The node tree of a glTF document: each node's name, mesh, extras and local transform, its
// parent, and the way from a vertex of its mesh to world coordinates. Internal to exchange/.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GltfJson.h"
#include "GltfPositions.h"

namespace dmg::exchange::gltf {

// A node's local transform as the rows of a 3 x 4 matrix: x' = m00 x + m01 y + m02 z + m03.
using Affine = std::array<std::array<double, 4>, 3>;

struct GltfNode {
    std::string name;
    std::optional<std::uint64_t> mesh;
    const Json* extras = nullptr;
    Affine local{};
    bool rotates = false;  // the transform turns the axes rather than only scaling them
    std::optional<std::size_t> parent;
};

class NodeTree {
  public:
    // Reads every node. Throws dmg::Error for a malformed transform, a child index outside the
    // nodes, a node that is the child of two, or a cycle.
    explicit NodeTree(const Json& document);

    std::size_t size() const { return nodes_.size(); }
    const GltfNode& node(std::size_t index) const { return nodes_[index]; }

    // The node and every node above it, the node first.
    std::vector<std::size_t> chain(std::size_t index) const;

  private:
    void linkChildren(const Json& document);
    void refuseCycles() const;

    std::vector<GltfNode> nodes_;
};

// How messages name a node: by its name when it has one ("node \"HB07 Left wing\""), else by
// its index.
std::string nodeLabel(const NodeTree& tree, std::size_t index);

// A vertex of a node's mesh moved through each transform of the chain in turn, in double
// precision. Terms whose factor is zero are left out rather than added as zeros, so that an
// identity part (no translation, no rotation, unit scale) leaves every bit as it was, -0.0
// included. nullopt when the result lies outside the range of a single.
std::optional<Position> worldPosition(const NodeTree& tree, const std::vector<std::size_t>& chain,
                                      const Position& vertex);

}  // namespace dmg::exchange::gltf
