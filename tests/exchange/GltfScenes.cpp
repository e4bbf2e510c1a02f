/*
 * Builds the fixtures that the glTF exchange tests share. exchangeBase fills a damage image with a
 * byte pattern and one box per record, with edge cases written over chosen records. EditableScene
 * takes the exported binary glTF apart into its JSON and its one buffer. Tests then read and
 * change vertex positions through the accessor and buffer-view offsets, or append mesh and parent
 * nodes. The scene is turned back into a GLB or an embedded-text file with the buffer's byteLength
 * set to the current buffer size.
 */
#include "GltfScenes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>

#include "exchange/Base64.h"
#include "exchange/GlbContainer.h"
#include "exchange/GltfExport.h"

namespace dmg::test {

namespace {

constexpr std::uint32_t kQuietNanBits = 0x7FC12345;
constexpr float kLargest = std::numeric_limits<float>::max();

// Writes three points into a record's nine singles, taking the X, Y and Z of first, second and
// point in turn. The fields array lists them in that same order, so fields[3 + axis] is corner 2
// and fields[6 + axis] is the point.
void setBox(DamageImage& image, int n, const Vec3& first, const Vec3& second, const Vec3& point) {
    DamageRecord record = image.record(n);
    const std::array<Field, 9> fields = {Field::corner1X, Field::corner1Y, Field::corner1Z,
                                         Field::corner2X, Field::corner2Y, Field::corner2Z,
                                         Field::pointX,   Field::pointY,   Field::pointZ};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        record.setSingle(fields[axis], first[axis]);
        record.setSingle(fields[3 + axis], second[axis]);
        record.setSingle(fields[6 + axis], point[axis]);
    }
}

// Falls back to sizeof(Vec3), 12 bytes, when the view declares no byteStride, as a tightly packed
// view does.
std::size_t accessorStride(const SceneJson& json, std::size_t accessor) {
    const SceneJson& view =
        json["bufferViews"][json["accessors"][accessor]["bufferView"].get<int>()];
    return view.contains("byteStride") ? view["byteStride"].get<std::size_t>() : sizeof(Vec3);
}

// Adds the view's offset, the accessor's offset and i strides; a missing byteOffset counts as 0.
// For example, a view at 24 with no accessor offset and stride 12 puts vertex 2 at byte 48.
std::size_t positionOffset(const SceneJson& json, std::size_t accessor, std::size_t i) {
    const SceneJson& object = json["accessors"][accessor];
    const SceneJson& view = json["bufferViews"][object["bufferView"].get<int>()];
    return view.value("byteOffset", std::size_t{0}) + object.value("byteOffset", std::size_t{0}) +
           i * accessorStride(json, accessor);
}

}  // namespace

DamageImage exchangeBase() {
    DamageImage image;
    for (std::size_t i = 0; i < kHeaderSize; ++i) {
        // The pattern wraps in uint8_t; i = 7 gives 270, stored as 14.
        image.bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    for (int n = 1; n <= kRecordCount; ++n) {
        DamageRecord record = image.record(n);
        record.setByte(Field::inUse, 1);
        record.setByte(Field::col2, static_cast<std::uint8_t>(n * 7));
        record.setSingleBits(Field::col19, kQuietNanBits);
        record.setSingle(Field::col21, -std::numeric_limits<float>::infinity());
        record.setSingle(Field::col13, 0.1f * static_cast<float>(n));
        // With n = 1, at is -10.25. Corner 2 adds 2.5, 1.25 and 3.1 to corner 1, so corners ascend
        // on every axis, and the point lies between them.
        const float at = static_cast<float>(n) * 0.75f - 11.0f;
        setBox(image, n, {at, -at / 2, at / 4}, {at + 2.5f, -at / 2 + 1.25f, at / 4 + 3.1f},
               {at + 1, -at / 2 + 0.5f, at / 4 + 0.3f});
    }
    // These boxes are set after the loop, so they replace only the corners and point of those
    // records and keep the loop's other fields.
    setBox(image, kDescendingXRecord, {4.5f, -1.0f, 0.2f}, {-3.25f, 2.0f, 1.7f},
           {0.5f, 0.5f, 1.0f});
    setBox(image, kNegativeZeroRecord, {1.0f, -0.0f, -2.0f}, {3.0f, 2.0f, -0.0f},
           {-0.0f, 0.5f, -1.0f});
    setBox(image, kExtremeRecord, {-kLargest, std::bit_cast<float>(0x00000001u), 1e-7f},
           {kLargest, std::bit_cast<float>(0x000116C2u), 2e-7f},
           {1e-7f, -0.0f, std::bit_cast<float>(0x807FFFFFu)});
    image.record(kNotInUseRecord).setByte(Field::inUse, 0);
    image.record(kOddFlagRecord).setByte(Field::inUse, 2);
    return image;
}

// Exports with default options as a binary file and splits it. A file without a binary chunk gives
// an empty buffer.
EditableScene EditableScene::exported(const DamageImage& image) {
    const std::string file = exchange::exportHitBoxes(image, {}, exchange::GltfFormat::Binary);
    const exchange::GlbChunks chunks = exchange::readGlbChunks(file);
    EditableScene scene;
    scene.json = SceneJson::parse(chunks.json);
    scene.bin = std::string(chunks.bin.value_or(""));
    return scene;
}

std::string EditableScene::glb() const {
    // Works on a copy, so json keeps what the test wrote.
    SceneJson document = json;
    if (document.contains("buffers")) {
        // Sets byteLength to the buffer as it now is, counting bytes that addMeshNode appended. A
        // scene without buffers is written as it stands.
        document["buffers"][0]["byteLength"] = bin.size();
    }
    return exchange::glbFile(document.dump(), bin);
}

std::string EditableScene::gltfText() const {
    SceneJson document = json;
    // operator[] creates buffers[0] when it is missing, so this form always declares one buffer
    // and carries it inline.
    document["buffers"][0]["byteLength"] = bin.size();
    document["buffers"][0]["uri"] =
        "data:application/octet-stream;base64," + exchange::base64Encode(bin);
    return document.dump();
}

std::size_t EditableScene::nodeIndex(std::string_view prefix) const {
    const SceneJson& nodes = json["nodes"];
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Returns the first node in array order whose name has the prefix; nodes without a name
        // compare as empty.
        if (nodes[i].value("name", "").starts_with(prefix)) {
            return i;
        }
    }
    // The failure is not fatal: the test goes on with node 0.
    ADD_FAILURE() << "no node named " << prefix;
    return 0;
}

std::size_t EditableScene::positionAccessor(std::string_view prefix) const {
    const int mesh = json["nodes"][nodeIndex(prefix)]["mesh"].get<int>();
    // Only the first primitive of the mesh is looked at.
    return json["meshes"][mesh]["primitives"][0]["attributes"]["POSITION"].get<std::size_t>();
}

Vec3 EditableScene::position(std::size_t accessor, std::size_t i) const {
    Vec3 vertex;
    // Copies the 12 raw bytes of the vertex, in the host's byte order.
    std::memcpy(vertex.data(), bin.data() + positionOffset(json, accessor, i), sizeof(vertex));
    return vertex;
}

void EditableScene::setPosition(std::size_t accessor, std::size_t i, const Vec3& gltf) {
    std::memcpy(bin.data() + positionOffset(json, accessor, i), gltf.data(), sizeof(gltf));
}

std::size_t EditableScene::count(std::size_t accessor) const {
    return json["accessors"][accessor]["count"].get<std::size_t>();
}

std::size_t EditableScene::addMeshNode(const std::string& name, const std::vector<Vec3>& gltf) {
    const std::size_t offset = bin.size();
    // The positions go after the existing bytes, with no padding, and a new view covers exactly
    // them.
    bin.append(reinterpret_cast<const char*>(gltf.data()), gltf.size() * sizeof(Vec3));
    json["bufferViews"].push_back(
        {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", gltf.size() * sizeof(Vec3)}});
    // Each new entry refers to the one appended just before it by taking the last index. This
    // order of appends is what keeps the view, accessor, mesh and node linked. 5126 is glTF's
    // FLOAT component type.
    json["accessors"].push_back({{"bufferView", json["bufferViews"].size() - 1},
                                 {"componentType", 5126},
                                 {"count", gltf.size()},
                                 {"type", "VEC3"}});
    json["meshes"].push_back(
        {{"name", name},
         {"primitives", {{{"attributes", {{"POSITION", json["accessors"].size() - 1}}}}}}});
    json["nodes"].push_back({{"name", name}, {"mesh", json["meshes"].size() - 1}});
    const std::size_t index = json["nodes"].size() - 1;
    // The node becomes a root of scene 0.
    json["scenes"][0]["nodes"].push_back(index);
    return index;
}

std::size_t EditableScene::addParent(const std::string& name, std::size_t child,
                                     const SceneJson& transform) {
    // Name and children overwrite any that the transform carries.
    SceneJson parent = transform;
    parent["name"] = name;
    parent["children"] = {child};
    json["nodes"].push_back(parent);
    const std::size_t index = json["nodes"].size() - 1;
    SceneJson& roots = json["scenes"][0]["nodes"];
    // Where child was a root of scene 0, the parent takes its place, so the child is reached only
    // through the parent. A child that was not a root leaves the roots unchanged.
    for (auto root = roots.begin(); root != roots.end(); ++root) {
        if (*root == child) {
            *root = index;
        }
    }
    return index;
}

float singleOf(const DamageImage& image, int n, Field field) {
    return image.record(n).single(field);
}

void setSingleOf(DamageImage& image, int n, Field field, float value) {
    image.record(n).setSingle(field, value);
}

}  // namespace dmg::test
