/*
 * Reads a mesh's vertex positions from its glTF buffers. meshPositions walks every primitive and
 * follows its POSITION attribute to an accessor. It checks that the accessor holds plain
 * non-normalized VEC3 floats, finds where its elements lie in a buffer view with elementSpan, and
 * copies them with readPositions, joining all primitives. A budget passed by reference is charged
 * for each accessor before it is read, so the limit holds across every mesh of one import.
 */
#include "GltfPositions.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace dmg::exchange::gltf {

namespace {

// readPositions copies the stored bytes straight into floats, which gives their values only on a
// little-endian host.
static_assert(std::endian::native == std::endian::little, "glTF data is little-endian");

// The componentType code for 32-bit floats named in the refusal message.
constexpr std::uint64_t kFloat = 5126;
constexpr std::uint64_t kPositionSize = 12;  // three 32-bit floats
// The largest byteStride accepted; the smallest is one packed position of 12 bytes.
constexpr std::uint64_t kLargestStride = 252;

// Where the accessor's elements lie: the buffer view's bytes, then the first element's offset in
// them and the step from one element to the next.
struct ElementSpan {
    std::string_view bytes;
    std::uint64_t offset;
    std::uint64_t stride;
    std::uint64_t count;
};

void checkPositionKind(const Json& accessor, const std::string& name) {
    const std::optional<std::string> type = optionalString(accessor, "type", name);
    const std::uint64_t component = requiredWhole(accessor, "componentType", name);
    const Json* normalized = findMember(accessor, "normalized");
    // A missing type is nullopt, which differs from "VEC3" and so is refused. normalized passes
    // only when absent or exactly false.
    if (type != "VEC3" || component != kFloat || (normalized != nullptr && *normalized != false)) {
        refuse(name, "its positions are no plain 32-bit floats (VEC3 of componentType 5126)");
    }
    if (findMember(accessor, "sparse") != nullptr) {
        refuse(name, "its positions are sparse, which this import does not read");
    }
}

ElementSpan elementSpan(const Json& document, GltfBuffers& buffers, const Json& accessor,
                        const std::string& name) {
    const std::uint64_t count = requiredWhole(accessor, "count", name);
    if (count == 0) {
        refuse(name, "it holds no positions");
    }
    const std::optional<std::uint64_t> viewIndex = optionalWhole(accessor, "bufferView", name);
    if (!viewIndex) {
        refuse(name, "it has no buffer view");
    }
    const Json& view = element(document, "bufferViews", *viewIndex, name);
    const std::string viewName = elementName("bufferViews", *viewIndex);
    const std::uint64_t bufferIndex = requiredWhole(view, "buffer", viewName);
    const std::uint64_t viewOffset = optionalWhole(view, "byteOffset", viewName).value_or(0);
    const std::uint64_t viewLength = requiredWhole(view, "byteLength", viewName);
    const std::uint64_t stride =
        optionalWhole(view, "byteStride", viewName).value_or(kPositionSize);
    if (stride < kPositionSize || stride > kLargestStride) {
        refuse(viewName, "its byteStride " + std::to_string(stride) + " is outside 12 to 252");
    }
    const std::string_view buffer = buffers.bytes(bufferIndex, viewName);
    // viewOffset is compared with the size before size - viewOffset is formed, so the subtraction
    // never wraps.
    if (viewOffset > buffer.size() || viewLength > buffer.size() - viewOffset) {
        refuse(viewName, "its bytes " + std::to_string(viewOffset) + " + " +
                             std::to_string(viewLength) + " lie outside its buffer of " +
                             std::to_string(buffer.size()));
    }
    const std::string_view bytes = buffer.substr(viewOffset, viewLength);
    const std::uint64_t offset = optionalWhole(accessor, "byteOffset", name).value_or(0);
    // offset + stride * (count - 1) + 12 <= the view's length, each step kept from wrapping.
    const std::uint64_t room = bytes.size();
    // Example: a view of 96 bytes with offset 0 and stride 12 gives (96 - 0 - 12) / 12 = 7, so at
    // most 8 positions fit and count 9 throws. Each comparison guards the subtraction that follows
    // it.
    if (offset > room || room - offset < kPositionSize ||
        (count - 1) > (room - offset - kPositionSize) / stride) {
        refuse(name, std::to_string(count) + " positions do not fit in " + viewName + " of " +
                         std::to_string(room) + " bytes");
    }
    return {bytes, offset, stride, count};
}

std::vector<Position> readPositions(const ElementSpan& span, const std::string& name) {
    // Position holds three floats, so each 12-byte memcpy fills one position from its element's
    // start.
    std::vector<Position> positions(span.count);
    for (std::uint64_t i = 0; i < span.count; ++i) {
        std::memcpy(positions[i].data(), span.bytes.data() + span.offset + i * span.stride,
                    kPositionSize);
        for (const float value : positions[i]) {
            // NaN and infinity are refused here, so later bounds and comparisons see only finite
            // values.
            if (!std::isfinite(value)) {
                refuse(name, "position " + std::to_string(i) + " is no finite number");
            }
        }
    }
    return positions;
}

}  // namespace

std::vector<Position> meshPositions(const Json& document, GltfBuffers& buffers, std::uint64_t mesh,
                                    const std::string& where, std::uint64_t& budget) {
    const Json& meshObject = element(document, "meshes", mesh, where);
    const std::string meshName = elementName("meshes", mesh);
    const Json* primitives = findMember(meshObject, "primitives");
    if (primitives == nullptr || !primitives->is_array() || primitives->empty()) {
        refuse(meshName, "it has no primitives");
    }
    std::vector<Position> positions;
    // Every primitive's POSITION accessor is read in full, as listed. Indices and primitive mode
    // play no part, and positions shared by several primitives appear more than once.
    for (std::size_t p = 0; p < primitives->size(); ++p) {
        const std::string primitiveName = meshName + " primitive " + std::to_string(p);
        const Json& primitive = (*primitives)[p];
        const Json* attributes =
            primitive.is_object() ? findMember(primitive, "attributes") : nullptr;
        if (attributes == nullptr || !attributes->is_object()) {
            refuse(primitiveName, "it has no attributes");
        }
        const std::uint64_t index = requiredWhole(*attributes, "POSITION", primitiveName);
        const Json& accessor = element(document, "accessors", index, primitiveName);
        const std::string name = elementName("accessors", index);
        checkPositionKind(accessor, name);
        const ElementSpan span = elementSpan(document, buffers, accessor, name);
        // Checked before reading, so an oversized accessor is refused without copying. The budget
        // is shared across every primitive and mesh: after one mesh of 1,000 positions, 1,047,576
        // of 1 << 20 remain.
        if (span.count > budget) {
            refuse(where, "the hit-box meshes hold more positions together than one import reads");
        }
        budget -= span.count;
        const std::vector<Position> more = readPositions(span, name);
        positions.insert(positions.end(), more.begin(), more.end());
    }
    return positions;
}

}  // namespace dmg::exchange::gltf
