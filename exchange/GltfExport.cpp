/*
 * Builds a glTF 2.0 scene from the hit boxes and points of the records in use, as JSON text or as
 * a binary container. exportHitBoxes passes each record in use to a SceneWriter. Its addRecord
 * turns the two corners into an 8-vertex box and the point into a 4-vertex tetrahedron, and adds
 * one mesh and one node for each. The writer collects nodes, meshes, materials and accessors as
 * JSON arrays, and the index and position data as two byte strings. file() then joins them into
 * one buffer, index bytes first and position bytes after, seen through two buffer views. Index
 * accessors and materials are shared between nodes and created on first use.
 */
#include "GltfExport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "Base64.h"
#include "GlbContainer.h"
#include "HexDigits.h"
#include "HitBoxNames.h"
#include "ModelAxes.h"
#include "RecordColours.h"
#include "ValueText.h"
#include "data/Error.h"

namespace dmg::exchange {

namespace {

using Json = nlohmann::ordered_json;
using Vertex = std::array<float, 3>;

constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kTriangles = 4;
// The alpha of every material; together with alphaMode BLEND it makes the shapes half transparent.
constexpr double kOpacity = 0.5;

// Vertex i of a box takes the low (bit clear) or high (bit set) value of x (bit 0), y (bit 1)
// and z (bit 2); each triangle winds counter-clockwise seen from outside.
constexpr std::array<std::uint16_t, 36> kBoxTriangles = {
    0, 4, 6, 0, 6, 2,  // -x
    1, 3, 7, 1, 7, 5,  // +x
    0, 1, 5, 0, 5, 4,  // -y
    2, 6, 7, 2, 7, 3,  // +y
    0, 2, 3, 0, 3, 1,  // -z
    4, 5, 7, 4, 7, 6,  // +z
};
// Vertex 0 is the point, 1 to 3 lie d along x, y and z from it.
constexpr std::array<std::uint16_t, 12> kPointTriangles = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};

// Per-axis low and high values of a box, after the record's two corners are sorted.
struct Corners {
    Vertex low;
    Vertex high;
};

// The three singles of a corner or the point, each a finite number.
Vertex finiteCoordinates(const DamageRecordView& record, int n,
                         const std::array<Field, 3>& fields) {
    Vertex vertex;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const float value = record.single(fields[axis]);
        if (!std::isfinite(value)) {
            throw Error("record " + std::to_string(n) + ": " + fieldInfo(fields[axis]).name +
                        " is " + singleText(record.singleBits(fields[axis])) +
                        ", and a glTF file holds finite positions only");
        }
        vertex[axis] = value;
    }
    return vertex;
}

// Each corner value keeps its bits, whichever of the two corners holds it.
Corners boxCorners(const DamageRecordView& record, int n) {
    const Vertex first = finiteCoordinates(record, n, kCorner1Fields);
    const Vertex second = finiteCoordinates(record, n, kCorner2Fields);
    Corners corners;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // Per axis: a corner1 x of 3 and a corner2 x of -1 give a low x of -1 and a high x of 3.
        const bool ordered = first[axis] <= second[axis];
        corners.low[axis] = ordered ? first[axis] : second[axis];
        corners.high[axis] = ordered ? second[axis] : first[axis];
    }
    return corners;
}

std::vector<Vertex> boxVertices(const Corners& corners) {
    std::vector<Vertex> vertices;
    // i = 5 has bits 0 and 2 set, so it gives high x, low y and high z, the numbering
    // kBoxTriangles uses.
    for (unsigned i = 0; i < 8; ++i) {
        vertices.push_back({(i & 1) ? corners.high[0] : corners.low[0],
                            (i & 2) ? corners.high[1] : corners.low[1],
                            (i & 4) ? corners.high[2] : corners.low[2]});
    }
    return vertices;
}

std::vector<Vertex> pointVertices(const Vertex& point) {
    std::vector<Vertex> vertices(4, point);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // Vertex axis + 1 moves along its own axis only.
        vertices[axis + 1][axis] = point[axis] + kPointMarkerSize;
    }
    return vertices;
}

// glTF's base colour factors are linear; the viewer's colours are sRGB.
double linearFromSrgb(std::uint32_t channel) {
    const double value = channel / 255.0;
    // The sRGB transfer curve: channel 255 gives 1.0, 0 gives 0, and 128 gives about 0.216.
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

std::string hexColour(std::uint32_t bgr) {
    std::string text = "#";
    // Red sits in the low byte, so shifts of 0, 8 and 16 write red, green and blue: 0x0000FF gives
    // "#FF0000".
    for (const int shift : {0, 8, 16}) {
        appendHexByte(text, static_cast<std::uint8_t>(bgr >> shift), HexLetters::Upper);
    }
    return text;
}

template <typename Value, std::size_t N>
void appendBytes(std::string& out, const std::array<Value, N>& values) {
    // Copies the values' bytes as they lie in memory, in the host's byte order.
    const std::size_t at = out.size();
    out.resize(at + sizeof(values));
    std::memcpy(out.data() + at, values.data(), sizeof(values));
}

class SceneWriter {
  public:
    explicit SceneWriter(std::span<const std::string> captions) : captions_(captions) {}

    void addRecord(const DamageRecordView& record, int n) {
        const std::vector<Vertex> box = boxVertices(boxCorners(record, n));
        const std::vector<Vertex> point = pointVertices(finiteCoordinates(record, n, kPointFields));
        addNode({HitBoxRole::Box, n}, box, boxIndices(), material(recordColour(n), "Box "));
        addNode({HitBoxRole::Point, n}, point, pointIndices(), material(kPointColour, "Point "));
    }

    std::string file(GltfFormat format) {
        Json document;
        document["asset"] = {{"version", "2.0"}, {"generator", "dmgedit"}};
        Json scene = {{"name", "Hit boxes"}};
        // With no record in use, the scene gets no nodes member and the document no buffers,
        // meshes or accessors.
        if (!nodes_.empty()) {
            Json roots = Json::array();
            for (std::size_t i = 0; i < nodes_.size(); ++i) {
                roots.push_back(i);
            }
            scene["nodes"] = roots;
        }
        document["scene"] = 0;
        document["scenes"] = Json::array({scene});
        if (nodes_.empty()) {
            return finished(document, format);
        }
        document["nodes"] = nodes_;
        document["meshes"] = meshes_;
        document["materials"] = materials_;
        document["accessors"] = accessors_;
        document["bufferViews"] = bufferViews();
        Json buffer = {{"byteLength", indexBytes_.size() + positionBytes_.size()}};
        // Only the text form carries the bytes in the buffer's URI. The binary form leaves the
        // buffer without a URI and puts the same bytes into the BIN chunk.
        if (format == GltfFormat::Text) {
            buffer["uri"] = "data:application/octet-stream;base64," +
                            base64Encode(indexBytes_ + positionBytes_);
        }
        document["buffers"] = Json::array({buffer});
        return finished(document, format);
    }

  private:
    static constexpr int kIndexView = 0;
    static constexpr int kPositionView = 1;
    static constexpr std::size_t kVertexSize = sizeof(Vertex);

    std::string finished(const Json& document, GltfFormat format) const {
        if (format == GltfFormat::Text) {
            return document.dump(2) + "\n";
        }
        // dump() with no indent keeps the JSON chunk compact; glbFile pads it with blanks.
        return glbFile(document.dump(), indexBytes_ + positionBytes_);
    }

    // The triangles of every box share one accessor, those of every point another.
    int boxIndices() {
        // -1 means the accessor is not made yet, so the first box adds the indices and later boxes
        // reuse them.
        if (boxIndices_ < 0) {
            boxIndices_ = addIndices(kBoxTriangles);
        }
        return boxIndices_;
    }

    int pointIndices() {
        if (pointIndices_ < 0) {
            pointIndices_ = addIndices(kPointTriangles);
        }
        return pointIndices_;
    }

    template <std::size_t N>
    int addIndices(const std::array<std::uint16_t, N>& indices) {
        accessors_.push_back({{"bufferView", kIndexView},
                              {"byteOffset", indexBytes_.size()},
                              {"componentType", kUnsignedShort},
                              {"count", N},
                              {"type", "SCALAR"}});
        appendBytes(indexBytes_, indices);
        // Each index block ends on a multiple of four, as the position data after it must.
        indexBytes_.append((4 - indexBytes_.size() % 4) % 4, '\0');
        return static_cast<int>(accessors_.size()) - 1;
    }

    int material(std::uint32_t colour, const char* kind) {
        // emplace gives the next material index only to a new colour. A colour seen before gets
        // its earlier index, and the kind passed in the first call stays in the name.
        const auto [found, added] = materialOfColour_.emplace(colour, materials_.size());
        if (added) {
            Json factor = Json::array();
            for (const int shift : {0, 8, 16}) {
                // The factor is red, green and blue, each linearised, then alpha.
                factor.push_back(linearFromSrgb((colour >> shift) & 0xFF));
            }
            factor.push_back(kOpacity);
            materials_.push_back(
                {{"name", kind + hexColour(colour)},
                 {"pbrMetallicRoughness",
                  {{"baseColorFactor", factor}, {"metallicFactor", 0.0}, {"roughnessFactor", 1.0}}},
                 {"alphaMode", "BLEND"},
                 {"doubleSided", true}});
        }
        return static_cast<int>(found->second);
    }

    int addPositions(const std::vector<Vertex>& vertices) {
        Json low = Json::array();
        Json high = Json::array();
        std::vector<Vertex> turned;
        for (const Vertex& vertex : vertices) {
            // min and max are taken after the axis turn, because they must describe the positions
            // as stored.
            turned.push_back(gltfFromModel(vertex));
        }
        for (std::size_t axis = 0; axis < 3; ++axis) {
            float least = turned[0][axis];
            float most = turned[0][axis];
            for (const Vertex& vertex : turned) {
                least = std::min(least, vertex[axis]);
                most = std::max(most, vertex[axis]);
            }
            low.push_back(least);
            high.push_back(most);
        }
        // byteOffset is the size before this append, so each accessor starts where the last one's
        // positions ended: after one box of 8 vertices at 12 bytes each, the next starts at 96.
        accessors_.push_back({{"bufferView", kPositionView},
                              {"byteOffset", positionBytes_.size()},
                              {"componentType", kFloat},
                              {"count", vertices.size()},
                              {"type", "VEC3"},
                              {"min", low},
                              {"max", high}});
        for (const Vertex& vertex : turned) {
            appendBytes(positionBytes_, vertex);
        }
        return static_cast<int>(accessors_.size()) - 1;
    }

    void addNode(HitBoxPart part, const std::vector<Vertex>& vertices, int indices, int material) {
        // Records count from 1 and captions from 0; a record beyond the end of the span gets an
        // empty caption.
        const std::size_t captionIndex = static_cast<std::size_t>(part.record) - 1;
        const std::string caption = captionIndex < captions_.size() ? captions_[captionIndex] : "";
        const std::string name = hitBoxNodeName(part, caption);
        // addPositions runs here, so each node gets its own position accessor while index
        // accessors are shared.
        const Json primitive = {{"attributes", {{"POSITION", addPositions(vertices)}}},
                                {"indices", indices},
                                {"material", material},
                                {"mode", kTriangles}};
        meshes_.push_back({{"name", name}, {"primitives", Json::array({primitive})}});
        // Each node adds exactly one mesh, so the node index and its mesh index are the same.
        nodes_.push_back({{"name", name},
                          {"mesh", meshes_.size() - 1},
                          {"extras", {{"record", part.record}, {"role", roleName(part.role)}}}});
    }

    Json bufferViews() const {
        return Json::array({{{"buffer", 0},
                             {"byteOffset", 0},
                             {"byteLength", indexBytes_.size()},
                             {"target", kElementArrayBuffer}},
                            {{"buffer", 0},
                             {"byteOffset", indexBytes_.size()},
                             {"byteLength", positionBytes_.size()},
                             {"byteStride", kVertexSize},
                             {"target", kArrayBuffer}}});
    }

    std::span<const std::string> captions_;
    Json nodes_ = Json::array();
    Json meshes_ = Json::array();
    Json materials_ = Json::array();
    Json accessors_ = Json::array();
    std::map<std::uint32_t, std::size_t> materialOfColour_;
    std::string indexBytes_;
    std::string positionBytes_;
    int boxIndices_ = -1;
    int pointIndices_ = -1;
};

}  // namespace

std::string exportHitBoxes(const DamageImage& image, std::span<const std::string> captions,
                           GltfFormat format) {
    SceneWriter writer(captions);
    for (int n = 1; n <= kRecordCount; ++n) {
        // Records not in use get no node, so nodes follow record order but may skip numbers.
        if (image.record(n).isInUse()) {
            writer.addRecord(image.record(n), n);
        }
    }
    return writer.file(format);
}

std::optional<GltfFormat> gltfFormatOfName(const std::string& path) {
    std::string name = path;
    // Lower-casing first lets "MODEL.GLB" match; the unsigned char parameter keeps tolower defined
    // for bytes above 127.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.ends_with(".glb")) {
        return GltfFormat::Binary;
    }
    if (name.ends_with(".gltf")) {
        return GltfFormat::Text;
    }
    return std::nullopt;
}

}  // namespace dmg::exchange
