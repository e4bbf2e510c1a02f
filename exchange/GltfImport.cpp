/*
 * Reads a glTF or binary GLB file and writes the hit boxes and points it holds over a copy of a
 * damage image. importHitBoxes splits the bytes into JSON and binary chunk, parses and checks the
 * JSON, and builds the NodeTree. It then matches each node to a (role, record) part by name or
 * extras, and refuses two nodes for one part before any geometry is read. A SceneReader turns each
 * matched node's mesh into positions through every transform above it and modelFromGltf, with one
 * position budget and one transform budget shared across the whole import. The bounds of those
 * positions become a box's two corners or a point.
 */
#include "GltfImport.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "GlbContainer.h"
#include "GltfBuffers.h"
#include "GltfJson.h"
#include "GltfNodes.h"
#include "GltfPositions.h"
#include "HitBoxNames.h"
#include "ModelAxes.h"
#include "ValueText.h"

namespace dmg::exchange {

using namespace gltf;

namespace {

// Far more than the 60 nodes of a damage file need (a box has 8 to 36 vertices), few enough
// that no file can make the import work without end: positions read, and positions moved
// through one node's transform.
constexpr std::uint64_t kMostPositions = 1 << 20;
// Spent as vertices times chain length: 8 vertices under a node with two ancestors cost 24 steps.
constexpr std::uint64_t kMostTransformSteps = 1 << 24;

// The JSON text and, for a binary file, the binary chunk readGlbChunks returned; plain JSON text
// always gets nullopt here.
struct Content {
    std::string_view json;
    std::optional<std::string_view> bin;
};

// Any bytes without the GLB magic are taken whole as JSON text, and parseDocument then decides
// whether they are JSON.
Content splitContent(std::string_view bytes) {
    if (hasGlbMagic(bytes)) {
        const GlbChunks chunks = readGlbChunks(bytes);
        return {chunks.json, chunks.bin};
    }
    return {bytes, std::nullopt};
}

// Only the asset's version is checked: "2.0" passes, while "1.0" or "20" throws, since the test is
// the prefix "2.".
void checkAsset(const Json& document) {
    const Json* asset = findMember(document, "asset");
    if (asset == nullptr || !asset->is_object()) {
        throw Error("the JSON has no \"asset\" object, so it is no glTF file");
    }
    const std::optional<std::string> version = optionalString(*asset, "version", "asset");
    if (!version) {
        throw Error("asset: \"version\" is missing");
    }
    if (!version->starts_with("2.")) {
        throw Error("glTF version " + quoteForMessage(*version) + "; only version 2 is read");
    }
}

// Gives nullopt when extras is missing, is no object, or lacks record or role. Once both are
// present, any bad value throws rather than letting the node be ignored. A record that is no
// unsigned JSON integer, such as -3 or 2.0, becomes 0 and so is refused with the out-of-range
// message.
std::optional<HitBoxPart> partInExtras(const Json* extras, const std::string& label) {
    if (extras == nullptr || !extras->is_object()) {
        return std::nullopt;
    }
    const Json* record = findMember(*extras, "record");
    const Json* role = findMember(*extras, "role");
    if (record == nullptr || role == nullptr) {
        return std::nullopt;
    }
    const std::uint64_t n = record->is_number_unsigned() ? record->get<std::uint64_t>() : 0;
    if (n < 1 || n > kRecordCount) {
        refuse(label, "its extras name a record that is not one of 1 to 30");
    }
    // role is compared as a JSON value with the role's name, so only a JSON string equal to it
    // matches; a number or any other string falls through to the refusal.
    if (*role == roleName(HitBoxRole::Box)) {
        return HitBoxPart{HitBoxRole::Box, static_cast<int>(n)};
    }
    if (*role == roleName(HitBoxRole::Point)) {
        return HitBoxPart{HitBoxRole::Point, static_cast<int>(n)};
    }
    refuse(label, "its extras give a role other than \"box\" or \"point\"");
}

// The name finds the part first: Blender keeps names but drops extras.
std::optional<HitBoxPart> partOfNode(const NodeTree& tree, std::size_t index) {
    // A name that hitBoxPartNamed accepts wins even when the extras name another part. Extras are
    // read, and may throw, only for nodes whose name matches no part.
    if (std::optional<HitBoxPart> named = hitBoxPartNamed(tree.node(index).name)) {
        return named;
    }
    return partInExtras(tree.node(index).extras, nodeLabel(tree, index));
}

// Text such as "record 7's box" for the duplicate-part message.
std::string describePart(HitBoxPart part) {
    return "record " + std::to_string(part.record) + "'s " + roleName(part.role);
}

// Per-axis minimum and maximum of a node's model-space vertices.
struct Bounds {
    Position low;
    Position high;
};

// Holds what each matched node's geometry read needs, plus two budgets that run down across all
// calls of modelVertices in one import, so many small nodes together cannot pass the limits
// either.
class SceneReader {
  public:
    SceneReader(const Json& document, const NodeTree& tree, std::optional<std::string_view> bin,
                const std::string& folder, const GltfImportOptions& options)
        : document_(document),
          tree_(tree),
          buffers_(document, bin, folder, kGltfSizeLimit),
          options_(options) {}

    // The node's vertices in world coordinates and the model's axes.
    std::vector<Position> modelVertices(std::size_t index) {
        const std::string label = nodeLabel(tree_, index);
        const GltfNode& node = tree_.node(index);
        // Every matched node needs a mesh; a node that names a part but has no geometry throws.
        if (!node.mesh) {
            refuse(label, "it has no mesh");
        }
        // A rotation in any ancestor turns the node too, so the whole chain is searched, not only
        // the node's own transform. The check comes before the mesh is read, so a refused node
        // costs no buffer reads.
        const std::vector<std::size_t> chain = tree_.chain(index);
        const bool rotated = std::any_of(chain.begin(), chain.end(), [&](std::size_t above) {
            return tree_.node(above).rotates;
        });
        if (rotated && !options_.rotatedBounds) {
            throw NotABoxError(label + ": it is rotated, so it is no axis-aligned box any more");
        }
        const std::vector<Position> local =
            meshPositions(document_, buffers_, *node.mesh, label, positionBudget_);
        // Checked before spending, so the subtraction below never takes the budget under zero.
        if (local.size() * chain.size() > transformBudget_) {
            refuse(label, "it lies under too many nodes for the positions it holds");
        }
        transformBudget_ -= local.size() * chain.size();
        std::vector<Position> model;
        for (const Position& vertex : local) {
            // The vertex passes through the node's own transform first, then each ancestor's up to
            // the root.
            const std::optional<Position> world = worldPosition(tree_, chain, vertex);
            if (!world) {
                refuse(label, "a vertex lies outside the range of a single once moved into place");
            }
            // modelFromGltf is applied to the final single-precision world position.
            model.push_back(modelFromGltf(*world));
        }
        return model;
    }

  private:
    const Json& document_;
    const NodeTree& tree_;
    GltfBuffers buffers_;
    GltfImportOptions options_;
    // Reduced by meshPositions through its reference parameter.
    std::uint64_t positionBudget_ = kMostPositions;
    std::uint64_t transformBudget_ = kMostTransformSteps;
};

// vertices is never empty here: meshPositions refuses a mesh without primitives and an accessor of
// count 0, so front() exists.
Bounds boundsOf(const std::vector<Position>& vertices) {
    Bounds bounds{vertices.front(), vertices.front()};
    for (const Position& vertex : vertices) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            bounds.low[axis] = std::min(bounds.low[axis], vertex[axis]);
            bounds.high[axis] = std::max(bounds.high[axis], vertex[axis]);
        }
    }
    return bounds;
}

// Blender splits vertices by their normals, so a box has 8 or more, each on a corner.
void refuseVerticesOffCorners(const std::vector<Position>& vertices, const Bounds& bounds,
                              const std::string& label) {
    // Each coordinate must equal the low or high bound exactly, with no tolerance: a vertex at x =
    // 0.5 in a box from 0 to 1 throws.
    for (const Position& vertex : vertices) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            if (vertex[axis] != bounds.low[axis] && vertex[axis] != bounds.high[axis]) {
                throw NotABoxError(label +
                                   ": a vertex lies off the corners of its bounding box, so it "
                                   "is no axis-aligned box any more");
            }
        }
    }
}

// Only a changed value is written: -0.0 where base holds +0.0 (or the reverse) keeps base's
// bits, and a NaN in base, equal to nothing, is always replaced.
void writeChanged(DamageRecord record, Field field, float value) {
    // For base -0.0 and a new +0.0 the == test is true, so nothing is written and base's sign bit
    // stays.
    if (!(record.single(field) == value)) {
        record.setSingle(field, value);
    }
}

// Each axis keeps base's order of the two corners: the larger value goes to the corner that
// holds the larger one in base.
void writeBox(DamageRecord record, const Bounds& bounds) {
    // Example: base corner1 x = 5 and corner2 x = -5 is descending, so new bounds -2 to 3 give
    // corner1 x = 3 and corner2 x = -2. Equal base values, or a NaN in either, count as ascending,
    // so corner1 takes the minimum.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const bool descending =
            record.single(kCorner1Fields[axis]) > record.single(kCorner2Fields[axis]);
        writeChanged(record, kCorner1Fields[axis],
                     descending ? bounds.high[axis] : bounds.low[axis]);
        writeChanged(record, kCorner2Fields[axis],
                     descending ? bounds.low[axis] : bounds.high[axis]);
    }
}

// A point takes only the per-axis minimum, which equals the maximum when all its vertices share
// one place. Points get no off-corner check; rotation is refused for them only through
// modelVertices.
void writePoint(DamageRecord record, const Bounds& bounds) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        writeChanged(record, kPointFields[axis], bounds.low[axis]);
    }
}

// Unlike nodeLabel there is no "node " prefix before a name: a named node appears as its name
// quoted by quoteNodeName, an unnamed one as e.g. "node 4".
std::string ignoredNodeText(const NodeTree& tree, std::size_t index) {
    const std::string& name = tree.node(index).name;
    return name.empty() ? elementName("nodes", index) : quoteNodeName(name);
}

}  // namespace

// Decides only by the first bytes: the GLB magic, or else a '{' as the first non-blank character
// after an optional UTF-8 byte order mark. Empty or all-blank input gives false. JSON that is no
// glTF still gives true and is refused later by checkAsset.
bool looksLikeGltf(std::string_view bytes) {
    if (hasGlbMagic(bytes)) {
        return true;
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && bytes[first] == '{';
}

GltfImport importHitBoxes(const DamageImage& base, std::string_view bytes,
                          const std::string& folder, const GltfImportOptions& options) {
    // Checked first, so no chunk split or parse starts on an oversized input; the message's 64 MiB
    // is kGltfSizeLimit.
    if (bytes.size() > kGltfSizeLimit) {
        throw Error("larger than 64 MiB, more than any hit-box file");
    }
    const Content content = splitContent(bytes);
    const Json document = parseDocument(content.json);
    checkAsset(document);
    const NodeTree tree(document);

    // Starts as a copy of base, so a record with no node keeps base's values.
    GltfImport result{base, {}};
    // Keyed by role and record, so record 7's box and record 7's point are distinct parts. The map
    // also sets the order in which parts are written: by role, then record number, not by node
    // order.
    std::map<std::pair<HitBoxRole, int>, std::size_t> nodeOfPart;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const std::optional<HitBoxPart> part = partOfNode(tree, i);
        if (!part) {
            result.ignoredNodes.push_back(ignoredNodeText(tree, i));
            continue;
        }
        // emplace keeps the first node and reports false for a second one, and the message names
        // both nodes.
        const auto [earlier, isFirst] = nodeOfPart.emplace(std::pair(part->role, part->record), i);
        if (!isFirst) {
            throw Error(nodeLabel(tree, earlier->second) + " and " + nodeLabel(tree, i) +
                        " both stand for " + describePart(*part));
        }
    }

    // Geometry is read only after every node has been matched, so a duplicate part throws before
    // any mesh is read.
    SceneReader reader(document, tree, content.bin, folder, options);
    for (const auto& [part, index] : nodeOfPart) {
        const std::vector<Position> vertices = reader.modelVertices(index);
        const Bounds bounds = boundsOf(vertices);
        DamageRecord record = result.image.record(part.second);
        if (part.first == HitBoxRole::Box) {
            // With rotatedBounds, a box skips the corner check and takes its world bounding box.
            // Without it, a rotated chain has already thrown in modelVertices.
            if (!options.rotatedBounds) {
                refuseVerticesOffCorners(vertices, bounds, nodeLabel(tree, index));
            }
            writeBox(record, bounds);
        } else {
            writePoint(record, bounds);
        }
    }
    return result;
}

}  // namespace dmg::exchange
