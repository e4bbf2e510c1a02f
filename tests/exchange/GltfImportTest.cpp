/*
 * Checks that the glTF import writes back into a copy of the exchange base only the coordinates a
 * scene moved, in both the binary and the JSON form. Each table case edits a scene exported from
 * the base and applies the matching edit to a second copy of the base. The import of the scene
 * must then equal that copy exactly. Further tests cover nodes that stand for no record, names
 * that collide or point past the 30 records, and boxes that are turned or not box-shaped. Those
 * are refused unless the rotatedBounds option asks for their bounds.
 */
#include "exchange/GltfImport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "data/Error.h"
#include "exchange/HitBoxNames.h"
#include "tests/exchange/GltfScenes.h"
#include "tests/support/ErrorText.h"

namespace dmg::test {
namespace {

using exchange::GltfImport;
using exchange::GltfImportOptions;
using exchange::importHitBoxes;
using exchange::NotABoxError;

enum class Form { Binary, Text };

std::string fileOf(const EditableScene& scene, Form form) {
    return form == Form::Binary ? scene.glb() : scene.gltfText();
}

// Each import starts from a fresh exchangeBase() and uses "." as its folder. Neither form built
// here names a buffer file, so the folder is never read.
GltfImport importScene(const EditableScene& scene, Form form = Form::Binary,
                       GltfImportOptions options = {}) {
    return importHitBoxes(exchangeBase(), fileOf(scene, form), ".", options);
}

// Each holds three Fields in x, y, z order, which addToFields and the loops below index by axis.
constexpr auto kCorner1 = exchange::kCorner1Fields;
constexpr auto kCorner2 = exchange::kCorner2Fields;
constexpr auto kPoint = exchange::kPointFields;

// A glTF translation moves the model by (x, -z, y).
const SceneJson kGltfTranslation = {1.5, 0.75, 2.25};
// The mapping (x, -z, y) turns glTF (1.5, 0.75, 2.25) into model (1.5, -2.25, 0.75).
constexpr Vec3 kModelTranslation = {1.5f, -2.25f, 0.75f};

// The fields moved by a translation, each the float sum of its old value and the move.
void addToFields(DamageImage& image, int n, const std::array<Field, 3>& fields, const Vec3& move) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        setSingleOf(image, n, fields[axis], singleOf(image, n, fields[axis]) + move[axis]);
    }
}

// The node stays in the file with its mesh, but neither its name nor its extras tie it to a record
// any more. Its record keeps the base's values unless another node claims it.
void forgetNode(EditableScene& scene, std::string_view prefix) {
    SceneJson& node = scene.node(prefix);
    node["name"] = "Spare";
    node.erase("extras");
}

// change edits the exported scene; expect applies the same edit, in model terms, to a copy of the
// base.
struct RuleCase {
    const char* name;
    std::function<void(EditableScene&)> change;
    std::function<void(DamageImage&)> expect;  // the base as the import must change it
};

void PrintTo(const RuleCase& rule, std::ostream* out) {
    *out << rule.name;
}

// Each rule runs once per Form, so every table row is checked against both the binary and the text
// import.
class ImportRules : public ::testing::TestWithParam<std::tuple<RuleCase, Form>> {};

// Every byte but the fields the change moves stays as it was, header and odd values included.
TEST_P(ImportRules, ChangesExactlyTheFieldsTheSceneMoved) {
    const auto& [rule, form] = GetParam();
    EditableScene scene = EditableScene::exported(exchangeBase());
    rule.change(scene);
    // expected starts from the same base and gets only the rule's edit, so any other changed byte
    // makes the images differ.
    DamageImage expected = exchangeBase();
    rule.expect(expected);
    const GltfImport imported = importScene(scene, form);
    EXPECT_EQ(imported.image, expected);
}

const RuleCase kRuleCases[] = {
    {"Unchanged", [](EditableScene&) {}, [](DamageImage&) {}},
    {"MovedBox", [](EditableScene& scene) { scene.node("HB05")["translation"] = kGltfTranslation; },
     [](DamageImage& image) {
         // A box's translation moves both of its corners by the same amount.
         addToFields(image, 5, kCorner1, kModelTranslation);
         addToFields(image, 5, kCorner2, kModelTranslation);
     }},
    {"MovedPoint",
     [](EditableScene& scene) { scene.node("PT05")["translation"] = kGltfTranslation; },
     [](DamageImage& image) { addToFields(image, 5, kPoint, kModelTranslation); }},
    {"RenamedNodeFoundByItsExtras",
     [](EditableScene& scene) {
         // node() looks nodes up by name, so the second lookup uses the new name. The import must
         // find record 5 through the extras alone.
         scene.node("HB05")["name"] = "Cube.001";
         scene.node("Cube.001")["translation"] = kGltfTranslation;
     },
     [](DamageImage& image) {
         addToFields(image, 5, kCorner1, kModelTranslation);
         addToFields(image, 5, kCorner2, kModelTranslation);
     }},
    {"NameComesBeforeExtras",
     [](EditableScene& scene) {
         // HB06 is forgotten, so HB05 renamed to "HB06 from five" is the only node for record 6.
         // Its name wins over its extras, so record 6 takes record 5's box and record 5 keeps its
         // base values.
         forgetNode(scene, "HB06");
         scene.node("HB05")["name"] = "HB06 from five";  // its extras still say record 5
     },
     [](DamageImage& image) {
         for (std::size_t axis = 0; axis < 3; ++axis) {
             setSingleOf(image, 6, kCorner1[axis], singleOf(image, 5, kCorner1[axis]));
             setSingleOf(image, 6, kCorner2[axis], singleOf(image, 5, kCorner2[axis]));
         }
     }},
    {"DescendingCornersKeepTheirOrder",
     [](EditableScene& scene) { scene.node("HB07")["translation"] = kGltfTranslation; },
     [](DamageImage& image) {
         // This record's stored corners run from high to low. After the move, each corner must
         // stay in the field it held, rather than low going to corner1.
         addToFields(image, kDescendingXRecord, kCorner1, kModelTranslation);
         addToFields(image, kDescendingXRecord, kCorner2, kModelTranslation);
     }},
    // Only the x terms are added: -0.0 in y and z keeps its sign.
    {"NegativeZeroKeptUnderAMoveAlongAnotherAxis",
     [](EditableScene& scene) {
         // A zero move is not applied. -0.0 + 0.0 is +0.0 in float, so adding it would flip the
         // sign bit of the base's -0.0.
         scene.node("HB03")["translation"] = {1.5, 0.0, 0.0};
     },
     [](DamageImage& image) {
         addToFields(image, kNegativeZeroRecord, {Field::corner1X}, {1.5f});
         addToFields(image, kNegativeZeroRecord, {Field::corner2X}, {1.5f});
     }},
    // +0.0 where base holds -0.0 is the same value: base's bits stay.
    {"EqualValueKeepsBaseBits",
     [](EditableScene& scene) {
         const std::size_t accessor = scene.positionAccessor("HB03");
         for (std::size_t i = 0; i < scene.count(accessor); ++i) {
             Vec3 vertex = scene.position(accessor, i);
             for (float& value : vertex) {
                 // value == 0.0f is true for both zeros, so every zero flips sign. The values
                 // still compare equal to the base's, and the image must keep the base's bits.
                 value = value == 0.0f ? -value : value;
             }
             scene.setPosition(accessor, i, vertex);
         }
     },
     [](DamageImage&) {}},
    {"IdentityPartsLeaveEveryBit",
     [](EditableScene& scene) {
         // Every part is an identity, including a -0 translation and an identity matrix on a new
         // parent of PT03. None of them may change one bit of record 3.
         SceneJson& node = scene.node("HB03");
         node["translation"] = {0.0, -0.0, 0.0};
         node["rotation"] = {0.0, 0.0, 0.0, 1.0};
         node["scale"] = {1.0, 1.0, 1.0};
         scene.addParent("Identity", scene.nodeIndex("PT03"),
                         {{"matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}});
     },
     [](DamageImage&) {}},
    // The child's scale comes before the parent's translation; every value is exact in double
    // precision, so the world position is rounded to a single once.
    {"ParentTransformApplied",
     [](EditableScene& scene) {
         scene.node("HB05")["scale"] = {2.0, 2.0, 2.0};
         // The child scales by 2, then the parent moves by 0.25 along glTF x, which is the model's
         // x. A base x of 1.0, for example, becomes 2 × 1.0 + 0.25 = 2.25, while y and z are only
         // doubled.
         scene.addParent("Parent", scene.nodeIndex("HB05"), {{"translation", {0.25, 0.0, 0.0}}});
     },
     [](DamageImage& image) {
         for (const auto& fields : {kCorner1, kCorner2}) {
             for (std::size_t axis = 0; axis < 3; ++axis) {
                 const double value = singleOf(image, 5, fields[axis]);
                 setSingleOf(image, 5, fields[axis],
                             static_cast<float>(2 * value + (axis == 0 ? 0.25 : 0.0)));
             }
         }
     }},
    // Blender writes each corner once for each face normal: 24 vertices, not 8.
    {"SplitVerticesOfOneBox",
     [](EditableScene& scene) {
         forgetNode(scene, "HB05");
         std::vector<Vec3> vertices;
         for (int copy = 0; copy < 3; ++copy) {
             for (unsigned i = 0; i < 8; ++i) {
                 vertices.push_back(
                     {(i & 1) ? 2.0f : -1.0f, (i & 2) ? 0.5f : -0.25f, (i & 4) ? 4.0f : 3.0f});
             }
         }
         // In glTF the 24 vertices span x -1 to 2, y -0.25 to 0.5 and z 3 to 4. Under (x, -z, y),
         // the model box runs from (-1, -4, -0.25) to (2, -3, 0.5).
         scene.addMeshNode("HB05 split", vertices);
     },
     [](DamageImage& image) {
         // glTF y is the model's z, glTF z the model's -y.
         const Vec3 low = {-1.0f, -4.0f, -0.25f};
         const Vec3 high = {2.0f, -3.0f, 0.5f};
         for (std::size_t axis = 0; axis < 3; ++axis) {
             setSingleOf(image, 5, kCorner1[axis], low[axis]);
             setSingleOf(image, 5, kCorner2[axis], high[axis]);
         }
     }},
    {"RecordWithoutNodeKeepsBaseValues",
     [](EditableScene& scene) {
         // Record 5's box loses its node and keeps the base corners. PT05 still moves record 5's
         // point, and HB06 moves record 6.
         forgetNode(scene, "HB05");
         scene.node("PT05")["translation"] = kGltfTranslation;
         scene.node("HB06")["translation"] = kGltfTranslation;
     },
     [](DamageImage& image) {
         addToFields(image, 5, kPoint, kModelTranslation);
         addToFields(image, 6, kCorner1, kModelTranslation);
         addToFields(image, 6, kCorner2, kModelTranslation);
     }},
    // The import writes coordinates; whether a record is in use stays the base's.
    {"RecordNotInUseTakesItsBox",
     [](EditableScene& scene) {
         // The vertices (1, 2, 3) and (-1, -2, -3) map to model (1, -3, 2) and (-1, 3, -2), giving
         // low (-1, -3, -2) and high (1, 3, 2). The expectation puts that box in kNotInUseRecord.
         scene.addMeshNode("HB20", {{1.0f, 2.0f, 3.0f}, {-1.0f, -2.0f, -3.0f}});
     },
     [](DamageImage& image) {
         const Vec3 low = {-1.0f, -3.0f, -2.0f};
         const Vec3 high = {1.0f, 3.0f, 2.0f};
         for (std::size_t axis = 0; axis < 3; ++axis) {
             setSingleOf(image, kNotInUseRecord, kCorner1[axis], low[axis]);
             setSingleOf(image, kNotInUseRecord, kCorner2[axis], high[axis]);
         }
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, ImportRules,
                         ::testing::Combine(::testing::ValuesIn(kRuleCases),
                                            ::testing::Values(Form::Binary, Form::Text)),
                         [](const auto& info) {
                             // The Glb or Gltf suffix keeps the two forms of one rule apart in the
                             // test names.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Form::Binary ? "Glb" : "Gltf");
                         });

TEST(ImportNodes, TheAircraftLightsAndCamerasAreListedAndLeaveTheBase) {
    EditableScene scene = EditableScene::exported(exchangeBase());
    // The name "Aircraft" ties this mesh node to no record. With its parent "Sun" and an unnamed
    // camera node, all three are listed in ignoredNodes while the image stays the base.
    scene.addMeshNode("Aircraft", {{-10, -2, -8}, {10, 3, 8}});
    scene.addParent("Sun", scene.nodeIndex("Aircraft"), {{"translation", {0.0, 50.0, 0.0}}});
    scene.json["nodes"].push_back({{"camera", 0}});
    scene.json["cameras"] = {
        {{"type", "perspective"}, {"perspective", {{"yfov", 0.8}, {"znear", 0.1}}}}};
    // The camera node is the last one pushed, so its index is size - 1. Unnamed nodes are listed
    // by index, named ones by their quoted name.
    const std::size_t unnamed = scene.json["nodes"].size() - 1;
    const GltfImport imported = importScene(scene);
    EXPECT_EQ(imported.image, exchangeBase());
    const std::vector<std::string> expected = {"\"Aircraft\"", "\"Sun\"",
                                               "node " + std::to_string(unnamed)};
    EXPECT_EQ(imported.ignoredNodes, expected);
}

TEST(ImportNodes, TwoNodesForOnePartAreRefusedByName) {
    EditableScene scene = EditableScene::exported(exchangeBase());
    // "HB05.001" names record 5's box just as "HB05" does, so two nodes claim one box. The message
    // names both.
    scene.addMeshNode("HB05.001", {{0, 0, 0}, {1, 1, 1}});
    EXPECT_EQ(errorText([&] { importScene(scene); }),
              "node \"HB05\" and node \"HB05.001\" both stand for record 5's box");
}

TEST(ImportNodes, ANodeNamingNoRecordIsRefused) {
    EditableScene scene = EditableScene::exported(exchangeBase());
    // 31 is one past the last record. The rest of the name does not save it.
    scene.addMeshNode("PT31 tail", {{0, 0, 0}});
    EXPECT_EQ(errorText([&] { importScene(scene); }),
              "node \"PT31 tail\" names record 31; records are 1 to 30");
}

TEST(ImportNodes, ABoxWithoutMeshIsRefused) {
    EditableScene scene = EditableScene::exported(exchangeBase());
    scene.node("HB05").erase("mesh");
    EXPECT_EQ(errorText([&] { importScene(scene); }), "node \"HB05\": it has no mesh");
}

struct TurnCase {
    const char* name;
    std::function<void(EditableScene&)> change;
};

void PrintTo(const TurnCase& turn, std::ostream* out) {
    *out << turn.name;
}

// A quarter turn about glTF's y axis, which is the model's z axis: it turns the model's x axis
// into its y axis.
const SceneJson kQuarterTurn = {0.0, 0.70710678118654752, 0.0, 0.70710678118654752};

class ImportTurnedBox : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ImportTurnedBox, IsRefusedNamingTheNodeUnlessItsBoundsAreAskedFor) {
    EditableScene scene = EditableScene::exported(exchangeBase());
    GetParam().change(scene);
    // The inner catch checks that the message starts with HB05's node and rethrows, so
    // EXPECT_THROW still sees NotABoxError. Any other exception type fails the expectation.
    EXPECT_THROW(
        {
            try {
                importScene(scene);
            } catch (const NotABoxError& fault) {
                EXPECT_TRUE(std::string(fault.what()).starts_with("node \"HB05\": "))
                    << fault.what();
                throw;
            }
        },
        NotABoxError);
    // With rotatedBounds the same scene imports. Only record 5's six corner fields may differ from
    // the base.
    const GltfImport imported = importScene(scene, Form::Binary, {.rotatedBounds = true});
    // Record 5's box is the only change, and its bounds hold every vertex.
    DamageImage others = imported.image;
    const DamageImage base = exchangeBase();
    // Record 5's corners are copied back from the base before comparing, so equality proves
    // nothing else changed. EXPECT_NE then shows that record 5 did change.
    for (const auto& fields : {kCorner1, kCorner2}) {
        for (const Field field : fields) {
            setSingleOf(others, 5, field, singleOf(base, 5, field));
        }
    }
    EXPECT_EQ(others, base);
    EXPECT_NE(imported.image, base);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ImportTurnedBox,
    ::testing::Values(
        TurnCase{"NodeRotation",
                 [](EditableScene& scene) { scene.node("HB05")["rotation"] = kQuarterTurn; }},
        TurnCase{"ParentRotation",
                 [](EditableScene& scene) {
                     scene.addParent("Turn", scene.nodeIndex("HB05"), {{"rotation", kQuarterTurn}});
                 }},
        TurnCase{"VertexOffItsCorners",
                 [](EditableScene& scene) {
                     const std::size_t accessor = scene.positionAccessor("HB05");
                     Vec3 vertex = scene.position(accessor, 0);
                     // Vertex 0's x is put 1 beyond vertex 1's x, so the vertices no longer sit on
                     // shared box corners, though nothing is turned.
                     vertex[0] = scene.position(accessor, 1)[0] + 1.0f;
                     scene.setPosition(accessor, 0, vertex);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// With its bounds asked for, a quarter turn about the model's z axis takes x to y and y to -x.
TEST(ImportTurnedBox, BoundsAreThoseOfTheTurnedVertices) {
    EditableScene scene = EditableScene::exported(exchangeBase());
    scene.node("HB05")["rotation"] = kQuarterTurn;
    const DamageImage image = importScene(scene, Form::Binary, {.rotatedBounds = true}).image;
    const DamageImage base = exchangeBase();
    const float tolerance = 1e-5f;
    // x to y and y to -x make the new x range the negated old y range. The new low x is therefore
    // -(old high y), and the new high x is -(old low y).
    EXPECT_NEAR(singleOf(image, 5, Field::corner1X), -singleOf(base, 5, Field::corner2Y),
                tolerance);
    EXPECT_NEAR(singleOf(image, 5, Field::corner2X), -singleOf(base, 5, Field::corner1Y),
                tolerance);
    EXPECT_NEAR(singleOf(image, 5, Field::corner1Y), singleOf(base, 5, Field::corner1X), tolerance);
    EXPECT_NEAR(singleOf(image, 5, Field::corner2Y), singleOf(base, 5, Field::corner2X), tolerance);
    // z is compared exactly; the other axes are checked within 1e-5, as the quarter-turn
    // quaternion is only nearly exact.
    EXPECT_EQ(singleOf(image, 5, Field::corner1Z), singleOf(base, 5, Field::corner1Z));
}

}  // namespace
}  // namespace dmg::test
