/*
 * Tests the glTF export of hit boxes: node names and how they are recognised, the scene's set of
 * nodes, box and point vertices compared bit for bit, material colours, the refusal of non-finite
 * values, and round trips through the importer. Positions are turned back into model axes with
 * modelFromGltf before they are compared, and bitsOf compares raw bits, so -0.0, denormals and the
 * largest singles count exactly.
 */
#include "exchange/GltfExport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <set>

#include "exchange/GltfImport.h"
#include "exchange/HitBoxNames.h"
#include "exchange/ModelAxes.h"
#include "exchange/RecordColours.h"
#include "tests/exchange/ExtremeImages.h"
#include "tests/exchange/GltfScenes.h"
#include "tests/support/ErrorText.h"

namespace dmg::test {
namespace {

using exchange::exportHitBoxes;
using exchange::GltfFormat;
using exchange::HitBoxPart;
using exchange::HitBoxRole;

struct NameCase {
    HitBoxPart part;
    const char* caption;
    const char* name;
};

class NodeNames : public ::testing::TestWithParam<NameCase> {};

// Three checks per name: the exact text, the length limit, and that hitBoxPartNamed parses the
// name back to the same role and record.
TEST_P(NodeNames, PutTheRoleAndRecordFirstAndKeepWithinBlendersLength) {
    const std::string name = exchange::hitBoxNodeName(GetParam().part, GetParam().caption);
    EXPECT_EQ(name, GetParam().name);
    EXPECT_LE(name.size(), exchange::kNodeNameLimit);
    EXPECT_EQ(exchange::hitBoxPartNamed(name), GetParam().part);
}

// In the last case, each byte that is not UTF-8 becomes EF BF BD, the UTF-8 form of U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Table, NodeNames,
    ::testing::Values(
        NameCase{{HitBoxRole::Box, 7}, "", "HB07"},
        NameCase{{HitBoxRole::Point, 30}, "Left wing", "PT30 Left wing"},
        // 63 bytes at most: 5 for "HB01 ", 58 of the caption.
        NameCase{{HitBoxRole::Box, 1},
                 "0123456789012345678901234567890123456789012345678901234567890123456789",
                 "HB01 0123456789012345678901234567890123456789012345678901234567"},
        // Two-byte characters: the 58th byte would split one, so the cut comes before it.
        NameCase{
            {HitBoxRole::Box, 2},
            "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"
            "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"
            "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC",
            "HB02 \xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"
            "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"
            "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC"},
        // Bytes that are no UTF-8 (a Windows-1252 e acute, a lone continuation byte).
        NameCase{{HitBoxRole::Point, 9}, "Caf\xE9 \x80", "PT09 Caf\xEF\xBF\xBD \xEF\xBF\xBD"}));

struct RecognitionCase {
    const char* name;
    bool recognised;
};

class NodeNameRecognition : public ::testing::TestWithParam<RecognitionCase> {};

TEST_P(NodeNameRecognition, NeedsTheRoleTwoDigitsAndAWordEnd) {
    EXPECT_EQ(exchange::hitBoxPartNamed(GetParam().name).has_value(), GetParam().recognised);
}

// A name counts when it starts with HB or PT in capitals and exactly two digits, followed by its
// end or by a space, dot or hyphen. A third digit, an underscore, one digit, lower case, another
// prefix or a leading space fails.
INSTANTIATE_TEST_SUITE_P(
    Table, NodeNameRecognition,
    ::testing::Values(RecognitionCase{"HB07", true}, RecognitionCase{"HB07 Left wing", true},
                      RecognitionCase{"HB07.001", true}, RecognitionCase{"PT07-copy", true},
                      RecognitionCase{"HB071", false}, RecognitionCase{"HB07_x", false},
                      RecognitionCase{"HB7", false}, RecognitionCase{"hb07", false},
                      RecognitionCase{" HB07", false}, RecognitionCase{"XB07", false},
                      RecognitionCase{"Cube", false}));

// Every record in use is a box node and a point node with no transform, found by name and by
// extras; the records not in use have none.
TEST(ExportedScene, HasTwoPlainNodesForEachRecordInUse) {
    const DamageImage image = exchangeBase();
    const EditableScene scene = EditableScene::exported(image);
    std::set<std::pair<int, std::string>> parts;
    // Every node must parse as a hit box name, agree with its extras and carry no transform, so
    // its mesh positions are not moved by the node.
    for (const SceneJson& node : scene.json["nodes"]) {
        const auto part = exchange::hitBoxPartNamed(node["name"].get<std::string>());
        ASSERT_TRUE(part.has_value());
        EXPECT_EQ(node["extras"]["record"], part->record);
        EXPECT_EQ(node["extras"]["role"], exchange::roleName(part->role));
        EXPECT_FALSE(node.contains("translation") || node.contains("rotation") ||
                     node.contains("scale") || node.contains("matrix"));
        parts.emplace(part->record, exchange::roleName(part->role));
    }
    std::set<std::pair<int, std::string>> inUse;
    for (int n = 1; n <= kRecordCount; ++n) {
        if (image.record(n).isInUse()) {
            inUse.emplace(n, "box");
            inUse.emplace(n, "point");
        }
    }
    EXPECT_EQ(parts, inUse);
    // The set would merge a repeated record and role, so this count check shows that no part got
    // two nodes.
    EXPECT_EQ(scene.json["nodes"].size(), inUse.size());
}

std::uint32_t bitsOf(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Returns each vertex's bits as a set after turning the glTF position back into model axes. The
// set ignores vertex order and merges repeats, which is why callers also check the count.
std::set<std::array<std::uint32_t, 3>> positionBits(const EditableScene& scene,
                                                    std::string_view node) {
    const std::size_t accessor = scene.positionAccessor(node);
    std::set<std::array<std::uint32_t, 3>> bits;
    for (std::size_t i = 0; i < scene.count(accessor); ++i) {
        const Vec3 vertex = exchange::modelFromGltf(scene.position(accessor, i));
        bits.insert({bitsOf(vertex[0]), bitsOf(vertex[1]), bitsOf(vertex[2])});
    }
    return bits;
}

class ExportedRecord : public ::testing::TestWithParam<int> {};

// The box's vertices are the eight ways to take each axis from either corner, every value with
// its bits (-0.0, denormals, the largest singles).
TEST_P(ExportedRecord, BoxVerticesAreTheCornerValuesAsTheyStand) {
    const int n = GetParam();
    const DamageImage image = exchangeBase();
    const EditableScene scene = EditableScene::exported(image);
    const DamageRecordView record = image.record(n);
    const std::array<std::array<Field, 2>, 3> axes = {{{Field::corner1X, Field::corner2X},
                                                       {Field::corner1Y, Field::corner2Y},
                                                       {Field::corner1Z, Field::corner2Z}}};
    std::set<std::array<std::uint32_t, 3>> expected;
    // The three low bits of i pick corner1 or corner2 for each axis: i = 5 (binary 101) gives
    // corner2X, corner1Y and corner2Z.
    for (unsigned i = 0; i < 8; ++i) {
        expected.insert({record.singleBits(axes[0][i & 1]),
                         record.singleBits(axes[1][(i >> 1) & 1]),
                         record.singleBits(axes[2][(i >> 2) & 1])});
    }
    // Five chars hold the two letters, two digits and the terminator, which is enough for record
    // numbers up to 99.
    char prefix[5];
    std::snprintf(prefix, sizeof(prefix), "HB%02d", n);
    EXPECT_EQ(positionBits(scene, prefix), expected);
    // Equal corners would merge in the set, so this confirms that eight vertices were written.
    EXPECT_EQ(scene.count(scene.positionAccessor(prefix)), 8u);
}

// The point is the per-axis minimum of its four vertices, with its bits.
TEST_P(ExportedRecord, PointIsTheLeastCornerOfItsTetrahedron) {
    const int n = GetParam();
    const DamageImage image = exchangeBase();
    const EditableScene scene = EditableScene::exported(image);
    char prefix[5];
    std::snprintf(prefix, sizeof(prefix), "PT%02d", n);
    const std::size_t accessor = scene.positionAccessor(prefix);
    ASSERT_EQ(scene.count(accessor), 4u);
    const std::array<Field, 3> point = {Field::pointX, Field::pointY, Field::pointZ};
    // Each axis of the point is checked as the least of the four vertices, and the comparison is
    // by bits, so the sign of a zero counts.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        float least = exchange::modelFromGltf(scene.position(accessor, 0))[axis];
        for (std::size_t i = 1; i < 4; ++i) {
            least = std::min(least, exchange::modelFromGltf(scene.position(accessor, i))[axis]);
        }
        EXPECT_EQ(bitsOf(least), image.record(n).singleBits(point[axis])) << "axis " << axis;
    }
}

// Record 1, record 30, and the records the sample image names for its special values.
INSTANTIATE_TEST_SUITE_P(Records, ExportedRecord,
                         ::testing::Values(1, kNegativeZeroRecord, kDescendingXRecord,
                                           kExtremeRecord, 30));

TEST(ExportedScene, MaterialsAreTheViewersColoursHalfTransparent) {
    const EditableScene scene = EditableScene::exported(exchangeBase());
    // The sRGB-to-linear formula: a channel of 255 gives 1.0 and 0 gives 0.0, so baseColorFactor
    // must hold the viewer colour in linear form.
    const auto linear = [](std::uint32_t channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    for (const SceneJson& node : scene.json["nodes"]) {
        const auto part = exchange::hitBoxPartNamed(node["name"].get<std::string>());
        // Boxes take their record's colour and every point takes kPointColour; red is the low
        // byte, then green, then blue.
        const std::uint32_t colour = part->role == HitBoxRole::Box
                                         ? exchange::recordColour(part->record)
                                         : exchange::kPointColour;
        const SceneJson& mesh = scene.json["meshes"][node["mesh"].get<int>()];
        const SceneJson& material =
            scene.json["materials"][mesh["primitives"][0]["material"].get<int>()];
        const SceneJson& factor = material["pbrMetallicRoughness"]["baseColorFactor"];
        EXPECT_DOUBLE_EQ(factor[0].get<double>(), linear(colour & 0xFF));
        EXPECT_DOUBLE_EQ(factor[1].get<double>(), linear((colour >> 8) & 0xFF));
        EXPECT_DOUBLE_EQ(factor[2].get<double>(), linear((colour >> 16) & 0xFF));
        EXPECT_EQ(factor[3].get<double>(), 0.5);
        EXPECT_EQ(material["alphaMode"], "BLEND");
    }
}

TEST(ExportedScene, ANonFiniteCoordinateOfARecordInUseIsNamed) {
    DamageImage image = exchangeBase();
    // A NaN in corner2Y of record 5, which is in use, makes the export fail with a message that
    // names the record, the field and the bits.
    image.record(5).setSingleBits(Field::corner2Y, 0x7FC00000);
    EXPECT_EQ(errorText([&] { exportHitBoxes(image, {}, GltfFormat::Binary); }),
              "record 5: corner2Y is nan:0x7fc00000, and a glTF file holds finite positions only");
    // A record not in use is not exported, whatever it holds.
    image.record(5).setByte(Field::inUse, 0);
    // Once record 5 is out of use, neither it nor a non-finite pointZ in the record not in use
    // stops the export, and importing the text form back gives the same image.
    image.record(kNotInUseRecord).setSingleBits(Field::pointZ, 0xFF800000);
    EXPECT_EQ(
        exchange::importHitBoxes(image, exportHitBoxes(image, {}, GltfFormat::Text), ".").image,
        image);
}

// Random images with extremes in every coordinate field, some records not in use, in both
// forms: an export imported onto its own image gives every byte back.
TEST(ExportedScene, ImportsBackOntoItsImageByteForByte) {
    for (std::uint32_t seed = 0; seed < 100; ++seed) {
        DamageImage image = extremeImage(seed);
        // Every fourth record from seed % 4 + 1 gets an in-use byte of 0, 100 or 200, chosen by n
        // % 3; seed 1 touches records 2, 6, 10 and so on, with record 2 at 200 and record 6 at 0.
        for (int n = seed % 4 + 1; n <= kRecordCount; n += 4) {
            image.record(n).setByte(Field::inUse, static_cast<std::uint8_t>(n % 3 * 100));
        }
        for (const GltfFormat format : {GltfFormat::Binary, GltfFormat::Text}) {
            const std::string file = exportHitBoxes(image, {}, format);
            // The export is imported onto the image it came from, so the check is that everything
            // the scene carries lands back with the same bits, in both forms.
            ASSERT_EQ(exchange::importHitBoxes(image, file, ".").image, image) << "seed " << seed;
        }
    }
}

TEST(ExportedScene, AnImageWithNoRecordInUseGivesAnEmptyScene) {
    const DamageImage image = DamageImage{};
    for (const GltfFormat format : {GltfFormat::Binary, GltfFormat::Text}) {
        // An empty scene imported onto exchangeBase must leave it unchanged and list no ignored
        // nodes.
        const exchange::GltfImport imported =
            exchange::importHitBoxes(exchangeBase(), exportHitBoxes(image, {}, format), ".");
        EXPECT_EQ(imported.image, exchangeBase());
        EXPECT_TRUE(imported.ignoredNodes.empty());
    }
}

}  // namespace
}  // namespace dmg::test
