/*
 * Builds the node tree of a glTF document and moves mesh vertices into world coordinates. NodeTree
 * reads the nodes in three passes that must run in order: each node's fields and local transform,
 * then parent links from the children arrays, then a cycle check that lets chain walk to a root
 * and stop. readNode turns a matrix, or a translation, rotation and scale, into one 3 x 4 affine
 * and flags whether it turns the axes. worldPosition applies a chain's transforms node first, in
 * double precision, before narrowing to single.
 */
#include "GltfNodes.h"

#include <cmath>
#include <limits>

#include "HitBoxNames.h"

namespace dmg::exchange::gltf {

namespace {

constexpr Affine kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

// glTF's matrix is 16 numbers in column order; its last row must be 0 0 0 1.
Affine affineFromMatrix(const std::vector<double>& m, const std::string& where) {
    // Entries 3, 7, 11 and 15 form the bottom row. With affine[row][column] = m[column * 4 + row],
    // a translation (tx, ty, tz) in m[12], m[13], m[14] lands in column 3 of rows 0, 1 and 2.
    if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1) {
        refuse(where, "its matrix is no affine transform (the last row is not 0 0 0 1)");
    }
    Affine affine;
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 4; ++column) {
            affine[row][column] = m[column * 4 + row];
        }
    }
    return affine;
}

// Translation T, rotation R (the quaternion x, y, z, w) and scale S as the one matrix T R S.
// The identity quaternion gives exact ones and zeros.
Affine affineFromParts(const std::optional<std::vector<double>>& translation,
                       const std::optional<std::vector<double>>& rotation,
                       const std::optional<std::vector<double>>& scale) {
    Affine affine = kIdentity;
    if (rotation) {
        const double x = (*rotation)[0], y = (*rotation)[1], z = (*rotation)[2], w = (*rotation)[3];
        // The rotation matrix of the quaternion as given. For (0, 0, 0, 1) every product is zero,
        // so the diagonal is exactly 1 and all else exactly 0.
        affine[0] = {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), 0};
        affine[1] = {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w), 0};
        affine[2] = {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), 0};
    }
    for (std::size_t row = 0; row < 3; ++row) {
        // Multiplying column j by scale j forms R times S. When scale is absent the loop condition
        // skips it, and column 3 takes the translation or 0.
        for (std::size_t column = 0; column < 3 && scale; ++column) {
            affine[row][column] *= (*scale)[column];
        }
        affine[row][3] = translation ? (*translation)[row] : 0.0;
    }
    return affine;
}

// Any nonzero off-diagonal entry of the 3 x 3 part counts as a turn. A half turn about one axis,
// quaternion (1, 0, 0, 0), gives only the diagonal 1, -1, -1 and so counts as no turn, like a
// negative scale.
bool turnsAxes(const Affine& affine) {
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            if (row != column && affine[row][column] != 0) {
                return true;
            }
        }
    }
    return false;
}

GltfNode readNode(const Json& object, std::size_t index) {
    const std::string where = elementName("nodes", index);
    if (!object.is_object()) {
        refuse(where, "is no object");
    }
    GltfNode node;
    // An absent name becomes empty, which nodeLabel answers with the node's index.
    node.name = optionalString(object, "name", where).value_or("");
    // The mesh index is only read here; whether that mesh exists is checked when its positions are
    // read.
    node.mesh = optionalWhole(object, "mesh", where);
    // A pointer into document, so the document must outlive the NodeTree.
    node.extras = findMember(object, "extras");
    const auto matrix = optionalNumbers(object, "matrix", 16, where);
    const auto translation = optionalNumbers(object, "translation", 3, where);
    const auto rotation = optionalNumbers(object, "rotation", 4, where);
    const auto scale = optionalNumbers(object, "scale", 3, where);
    // A node with both forms is refused rather than letting one of them win.
    if (matrix && (translation || rotation || scale)) {
        refuse(where, "it has both a matrix and a translation, rotation or scale");
    }
    node.local =
        matrix ? affineFromMatrix(*matrix, where) : affineFromParts(translation, rotation, scale);
    node.rotates = turnsAxes(node.local);
    return node;
}

}  // namespace

// All nodes are read before linking, so linkChildren can check every child index against the full
// count. Cycles are refused last, once every parent is known.
NodeTree::NodeTree(const Json& document) {
    const Json& nodes = topArray(document, "nodes");
    nodes_.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes_.push_back(readNode(nodes[i], i));
    }
    linkChildren(document);
    refuseCycles();
}

void NodeTree::linkChildren(const Json& document) {
    const Json& nodes = topArray(document, "nodes");
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Json* children = findMember(nodes[i], "children");
        if (children == nullptr) {
            continue;
        }
        const std::string where = elementName("nodes", i);
        if (!children->is_array()) {
            refuse(where, "\"children\" is no array");
        }
        for (const Json& child : *children) {
            // An index is accepted only as an unsigned integer below the node count.
            if (!child.is_number_unsigned() || child.get<std::uint64_t>() >= nodes_.size()) {
                refuse(where, "a child is no index of a node");
            }
            GltfNode& node = nodes_[child.get<std::size_t>()];
            // A node listed as a child twice, by one parent or by two, hits this check the second
            // time. A node listing itself as its child passes here and is caught by refuseCycles.
            if (node.parent) {
                refuse(nodeLabel(*this, child.get<std::size_t>()),
                       "it is the child of two nodes, or twice of one");
            }
            node.parent = i;
        }
    }
}

// With one parent each, a node lies on a cycle exactly when its way up never reaches a root.
// Each node is walked over at most twice: once on the walk that finds it, once to mark it.
void NodeTree::refuseCycles() const {
    enum class Mark : std::uint8_t { Unknown, OnWalk, ReachesRoot };
    std::vector<Mark> marks(nodes_.size(), Mark::Unknown);
    for (std::size_t start = 0; start < nodes_.size(); ++start) {
        std::size_t at = start;
        // Climbs from start, marking each unseen node, until it reaches a root or a node already
        // marked.
        while (marks[at] == Mark::Unknown) {
            marks[at] = Mark::OnWalk;
            if (!nodes_[at].parent) {
                break;
            }
            at = *nodes_[at].parent;
        }
        // Stopping on an OnWalk node that has a parent means this walk came back onto itself.
        // Example: node 0's parent is 1 and node 1's parent is 0. From 0 the walk marks 0 and 1,
        // returns to 0, finds it OnWalk with a parent, and throws. Stopping at a root, marked
        // OnWalk but parentless, passes.
        if (marks[at] == Mark::OnWalk && nodes_[at].parent) {
            refuse(nodeLabel(*this, at), "the node tree has a cycle through it");
        }
        // At a root, value_or keeps at in place, and the mark just set there ends the loop.
        for (at = start; marks[at] == Mark::OnWalk; at = nodes_[at].parent.value_or(at)) {
            marks[at] = Mark::ReachesRoot;
        }
    }
}

// Ends because the constructor has already refused cycles.
std::vector<std::size_t> NodeTree::chain(std::size_t index) const {
    std::vector<std::size_t> chain{index};
    while (nodes_[chain.back()].parent) {
        chain.push_back(*nodes_[chain.back()].parent);
    }
    return chain;
}

std::string nodeLabel(const NodeTree& tree, std::size_t index) {
    const std::string& name = tree.node(index).name;
    return name.empty() ? elementName("nodes", index) : "node " + quoteNodeName(name);
}

std::optional<Position> worldPosition(const NodeTree& tree, const std::vector<std::size_t>& chain,
                                      const Position& vertex) {
    std::array<double, 3> at = {vertex[0], vertex[1], vertex[2]};
    for (const std::size_t index : chain) {
        const Affine& m = tree.node(index).local;
        std::array<double, 3> moved{};
        for (std::size_t row = 0; row < 3; ++row) {
            bool first = true;
            for (std::size_t column = 0; column < 4; ++column) {
                // A row whose factors are all zero keeps the +0.0 that moved starts with.
                if (m[row][column] == 0) {
                    continue;
                }
                const double term = column < 3 ? m[row][column] * at[column] : m[row][column];
                // The first nonzero term is assigned rather than added to 0, so 1 * -0.0 stays
                // -0.0 instead of becoming +0.0.
                moved[row] = first ? term : moved[row] + term;
                first = false;
            }
        }
        at = moved;
    }
    Position world;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // Narrowing only after the whole chain keeps every intermediate in double. A result too
        // large for a single is no longer finite and gives nullopt.
        world[axis] = static_cast<float>(at[axis]);
        if (!std::isfinite(world[axis])) {
            return std::nullopt;
        }
    }
    return world;
}

}  // namespace dmg::exchange::gltf
