// Files made to break the import: each gets one clear message, never a crash, a hang or bytes
// of another file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <limits>

#include "exchange/GlbContainer.h"
#include "exchange/GltfImport.h"
#include "tests/exchange/GltfScenes.h"
#include "tests/support/ErrorText.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

using exchange::importHitBoxes;
using exchange::kGltfSizeLimit;

EditableScene baseScene() {
    return EditableScene::exported(exchangeBase());
}

// A binary file's scene changed by change.
std::function<std::string(const TempFolder&)> glbWith(std::function<void(EditableScene&)> change) {
    // change edits the scene's own JSON before glb() packs it, so only edits made through the
    // passed scene reach the bytes.
    return [change](const TempFolder&) {
        EditableScene scene = baseScene();
        change(scene);
        return scene.glb();
    };
}

// A JSON file's scene changed by change, after its buffer went into a data: URI.
std::function<std::string(const TempFolder&)> gltfWith(std::function<void(EditableScene&)> change) {
    return [change](const TempFolder&) {
        EditableScene scene = baseScene();
        // Swapping scene.json for the parsed text form lets change see and overwrite
        // buffers[0].uri as that form writes it. The DataUri and BufferWithoutUri cases below
        // depend on this.
        scene.json = SceneJson::parse(scene.gltfText());
        change(scene);
        return scene.json.dump();
    };
}

// The JSON form with its buffer in a file named by uri; prepare lays out the folder.
std::function<std::string(const TempFolder&)> gltfWithBufferFile(
    std::string uri, std::function<void(const TempFolder&, const std::string& bin)> prepare) {
    return [uri, prepare](const TempFolder& folder) {
        EditableScene scene = baseScene();
        // prepare runs before the JSON is built and receives the scene's unchanged buffer bytes.
        // It may write them into the folder, link them, or leave the folder empty. An ASSERT
        // failure inside prepare returns from prepare only.
        prepare(folder, scene.bin);
        // Only buffers[0].uri changes in this copy. The buffer's byteLength and every other field
        // stay as the exported scene gave them, so a file holding scene.bin matches the declared
        // length.
        SceneJson document = scene.json;
        document["buffers"][0]["uri"] = uri;
        return document.dump();
    };
}

// The bytes of a binary file with the word at offset replaced.
std::function<std::string(const TempFolder&)> glbWord(std::size_t offset, std::uint32_t word) {
    return [offset, word](const TempFolder&) {
        std::string file = baseScene().glb();
        // The word is written in host byte order, which matches the little-endian words of a
        // binary glTF header on little-endian hosts. In that header, offset 4 is the container
        // version, 8 the total length, 12 the first chunk's length and 16 its type. glbWord(4, 1)
        // therefore gives version 1. The offset must leave four bytes inside the file.
        std::memcpy(file.data() + offset, &word, sizeof(word));
        return file;
    };
}

// The bytes are fixed when the case is built and come back unchanged, whatever the folder holds.
std::function<std::string(const TempFolder&)> text(std::string bytes) {
    return [bytes](const TempFolder&) { return bytes; };
}

// Returns a reference into scene.json at the index of node's position accessor, so assignments
// through it edit the document that is later packed.
SceneJson& positionAccessor(EditableScene& scene, std::string_view node) {
    return scene.json["accessors"][scene.positionAccessor(node)];
}

// Sets vertex 0 of HB05's positions to (value, 0, 0) through setPosition. The accessor's JSON
// stays as exported, so only the float value is hostile.
void writeFirstPosition(EditableScene& scene, float value) {
    const std::size_t accessor = scene.positionAccessor("HB05");
    scene.setPosition(accessor, 0, {value, 0.0f, 0.0f});
}

// One table row: name becomes the test name, file builds the bytes from the run's folder, and
// message must occur somewhere within the error text.
struct HostileCase {
    const char* name;
    std::function<std::string(const TempFolder&)> file;
    const char* message;  // what the error says, in part
};

// Makes gtest print a parameter as its name rather than as raw struct bytes.
void PrintTo(const HostileCase& hostile, std::ostream* out) {
    *out << hostile.name;
}

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, IsRefusedWithAClearMessage) {
    // A folder is made for each run and passed both to the builder and to the import as its base
    // folder. Relative buffer URIs are therefore resolved against whatever the builder laid out.
    const TempFolder folder("dmggltf");
    const std::string file = GetParam().file(folder);
    // A partial match lets cases pin only the stable part of a message, such as "buffer view 1:
    // its bytes 96 + ", where the rest depends on the base scene's lengths.
    const std::string message =
        errorText([&] { importHitBoxes(exchangeBase(), file, folder.path()); });
    // The whole message is streamed on failure, so a mismatch shows the text the import actually
    // gave.
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

// Cases on the outer layers: binary header and chunk words, JSON syntax and nesting depth, number
// range, and the top-level object with its asset version.
const HostileCase kContainerCases[] = {
    {"GlbCutShort", text(std::string("glTF\x02\0\0\0", 8)),
     "not a valid binary glTF file: the header is cut short"},
    {"GlbVersionOne", glbWord(4, 1), "not a valid binary glTF file: container version 1, not 2"},
    {"GlbLengthBeyondTheFile", glbWord(8, 1u << 30),
     "not a valid binary glTF file: the header gives 1073741824 bytes"},
    {"GlbChunkBeyondTheEnd", glbWord(12, 0xFFFFFFF0u),
     "not a valid binary glTF file: a chunk of 4294967280 bytes runs past the end"},
    {"GlbFirstChunkNotJson", glbWord(16, 0x004E4942u),
     "not a valid binary glTF file: the first chunk is not JSON"},
    {"MalformedJson", text("{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [}"),
     "the JSON is malformed at byte 41"},
    // 200 KB of nested arrays: the extras of a node that a recursive reader follows down.
    {"DeeplyNestedExtras",
     text("{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{\"extras\":" + std::string(100000, '[') +
          std::string(100000, ']') + "}]}"),
     "the JSON nests deeper than 256 levels"},
    {"NumberBeyondDouble",
     [](const TempFolder&) {
         EditableScene scene = baseScene();
         // 12345.5 only marks a spot in the text. Its 7 characters are replaced with 1e400, which
         // no double can hold, while the JSON stays well formed.
         scene.node("HB05")["translation"] = {12345.5, 0.0, 0.0};
         std::string file = scene.gltfText();
         return file.replace(file.find("12345.5"), 7, "1e400");
     },
     "the JSON holds a number beyond the range of a double"},
    {"JsonArray", text("[1, 2, 3]"), "the JSON is no object, so no glTF document"},
    {"NoAsset", text("{\"nodes\": []}"), "the JSON has no \"asset\" object, so it is no glTF file"},
    {"VersionOne", text("{\"asset\": {\"version\": \"1.0\"}}"),
     "glTF version \"1.0\"; only version 2 is read"},
    {"LargerThanTheLimit",
     [](const TempFolder&) {
         // The leading JSON is valid and the padding is whitespace. Only the length,
         // kGltfSizeLimit spaces plus the JSON, goes beyond the limit.
         return "{\"asset\": {\"version\": \"2.0\"}}" + std::string(kGltfSizeLimit, ' ');
     },
     "larger than 64 MiB"},
};

// Cases where indices, offsets, counts and lengths in the JSON disagree with one another or with
// the bytes the buffers hold.
const HostileCase kBufferCases[] = {
    {"BufferViewOutsideItsBuffer", glbWith([](EditableScene& scene) {
         // Adding 12 to view 1's byteLength pushes its end past its buffer. The expected text
         // stops after the view's first number, so the exact sum is left unchecked.
         scene.json["bufferViews"][1]["byteLength"] =
             scene.json["bufferViews"][1]["byteLength"].get<int>() + 12;
     }),
     "buffer view 1: its bytes 96 + "},
    {"AccessorOutsideItsView",
     glbWith([](EditableScene& scene) { positionAccessor(scene, "HB05")["byteOffset"] = 1 << 30; }),
     "8 positions do not fit in buffer view 1"},
    {"CountThatWouldWrap", glbWith([](EditableScene& scene) {
         // At 12 bytes a position, 2^62 positions make 12 × 2^62 = 3 × 2^64 bytes, which wraps to
         // exactly 0 in 64-bit arithmetic. The expected message still reports the count as not
         // fitting.
         positionAccessor(scene, "HB05")["count"] = std::uint64_t{1} << 62;
     }),
     "4611686018427387904 positions do not fit in buffer view 1"},
    {"NoPositions",
     glbWith([](EditableScene& scene) { positionAccessor(scene, "HB05")["count"] = 0; }),
     "it holds no positions"},
    {"NegativeCount",
     glbWith([](EditableScene& scene) { positionAccessor(scene, "HB05")["count"] = -8; }),
     "\"count\" is no whole number of 0 or more"},
    {"StrideBelowAPosition",
     glbWith([](EditableScene& scene) { scene.json["bufferViews"][1]["byteStride"] = 4; }),
     "buffer view 1: its byteStride 4 is outside 12 to 252"},
    {"BinChunkShorterThanItsBuffer",
     [](const TempFolder&) {
         EditableScene scene = baseScene();
         SceneJson document = scene.json;
         // The JSON declares 100 bytes more than the binary chunk that glbFile packs, so the
         // declared length and the chunk disagree.
         document["buffers"][0]["byteLength"] = scene.bin.size() + 100;
         return exchange::glbFile(document.dump(), scene.bin);
     },
     "buffer 0: its byteLength is "},
    {"BufferNotThere",
     glbWith([](EditableScene& scene) { scene.json["bufferViews"][1]["buffer"] = 5; }),
     "buffer view 1: names buffer 5, but the file has 1"},
    {"BufferViewNotThere",
     glbWith([](EditableScene& scene) { positionAccessor(scene, "HB05")["bufferView"] = 77; }),
     "names buffer view 77, but the file has 2"},
    {"AccessorNotThere", glbWith([](EditableScene& scene) {
         // The mesh index is read from HB05, so the case holds whichever mesh the export gave that
         // node.
         const int mesh = scene.node("HB05")["mesh"].get<int>();
         scene.json["meshes"][mesh]["primitives"][0]["attributes"]["POSITION"] = 9999;
     }),
     "names accessor 9999, but the file has "},
    {"MeshNotThere", glbWith([](EditableScene& scene) { scene.node("HB05")["mesh"] = 500; }),
     "node \"HB05\": names mesh 500, but the file has "},
    {"PrimitiveWithoutPositions", glbWith([](EditableScene& scene) {
         const int mesh = scene.node("HB05")["mesh"].get<int>();
         scene.json["meshes"][mesh]["primitives"][0]["attributes"].erase("POSITION");
     }),
     "primitive 0: \"POSITION\" is missing"},
    {"MeshWithoutPrimitives", glbWith([](EditableScene& scene) {
         scene.json["meshes"][scene.node("HB05")["mesh"].get<int>()].erase("primitives");
     }),
     "it has no primitives"},
    // A mesh whose primitives all read one accessor: far more positions than any box has.
    {"PositionsWithoutEnd", glbWith([](EditableScene& scene) {
         // A new node whose mesh has 600 positions; its first primitive is then copied 2000 times.
         const std::size_t node = scene.addMeshNode("HB20", std::vector<Vec3>(600, Vec3{}));
         SceneJson& primitives =
             scene.json["meshes"][scene.json["nodes"][node]["mesh"].get<int>()]["primitives"];
         // Each push_back copies the primitive's JSON, so all 2001 primitives name one accessor.
         // That is 2001 × 600 = 1,200,600 positions from an accessor covering only 600.
         for (int i = 0; i < 2000; ++i) {
             primitives.push_back(primitives[0]);
         }
     }),
     "the hit-box meshes hold more positions together than one import reads"},
};

// Cases where HB05's positions are not 3-component, non-normalized, non-sparse 32-bit floats, or
// hold values that are not finite, or where HB12's transform moves a vertex out of float range.
const HostileCase kPositionCases[] = {
    {"ShortPositions",
     glbWith([](EditableScene& scene) { positionAccessor(scene, "HB05")["componentType"] = 5123; }),
     "its positions are no plain 32-bit floats"},
    {"TwoComponents",
     glbWith([](EditableScene& scene) { positionAccessor(scene, "HB05")["type"] = "VEC2"; }),
     "its positions are no plain 32-bit floats"},
    {"NormalizedPositions",
     glbWith([](EditableScene& scene) { positionAccessor(scene, "HB05")["normalized"] = true; }),
     "its positions are no plain 32-bit floats"},
    {"SparsePositions", glbWith([](EditableScene& scene) {
         // A sparse object holding only a count is enough to draw the expected refusal.
         positionAccessor(scene, "HB05")["sparse"] = {{"count", 1}};
     }),
     "its positions are sparse"},
    {"NanPosition", glbWith([](EditableScene& scene) {
         writeFirstPosition(scene, std::numeric_limits<float>::quiet_NaN());
     }),
     "position 0 is no finite number"},
    {"InfinitePosition", glbWith([](EditableScene& scene) {
         writeFirstPosition(scene, -std::numeric_limits<float>::infinity());
     }),
     "position 0 is no finite number"},
    {"MovedBeyondTheRangeOfASingle", glbWith([](EditableScene& scene) {
         // Every stored vertex is still a finite float. Only the tenfold x scale pushes one past
         // the largest float, so the range is checked on the placed vertex.
         scene.node("HB12")["scale"] = {10.0, 1.0, 1.0};
     }),
     "node \"HB12\": a vertex lies outside the range of a single once moved into place"},
};

// Cases on the node tree's shape, on each node's matrix or translation, rotation and scale, and on
// the record and role its extras give.
const HostileCase kNodeCases[] = {
    {"Cycle", glbWith([](EditableScene& scene) {
         // HB05 and HB06 name each other as children, a cycle of two. The expected text leaves out
         // the node name, so either node may be reported.
         scene.node("HB05")["children"] = {scene.nodeIndex("HB06")};
         scene.node("HB06")["children"] = {scene.nodeIndex("HB05")};
     }),
     "the node tree has a cycle through it"},
    {"OwnChild", glbWith([](EditableScene& scene) {
         // A cycle of one: here the message must name HB05.
         scene.node("HB05")["children"] = {scene.nodeIndex("HB05")};
     }),
     "node \"HB05\": the node tree has a cycle through it"},
    {"TwoParents", glbWith([](EditableScene& scene) {
         // PT07 gets two parents. The same expected message also covers one parent listing a child
         // twice.
         scene.node("HB05")["children"] = {scene.nodeIndex("PT07")};
         scene.node("HB06")["children"] = {scene.nodeIndex("PT07")};
     }),
     "node \"PT07\": it is the child of two nodes, or twice of one"},
    {"ChildNotThere",
     glbWith([](EditableScene& scene) { scene.node("HB05")["children"] = {100000}; }),
     "a child is no index of a node"},
    {"ProjectiveMatrix", glbWith([](EditableScene& scene) {
         // glTF stores the matrix column by column, so element 11 is the bottom entry of the third
         // column. Setting it to 0.5 makes the bottom row (0, 0, 0.5, 1) instead of (0, 0, 0, 1).
         scene.node("HB05")["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0.5, 0, 0, 0, 1};
     }),
     "its matrix is no affine transform"},
    {"MatrixBesideATranslation", glbWith([](EditableScene& scene) {
         // The matrix is the identity, so the refusal comes from having both forms, not from their
         // values.
         scene.node("HB05")["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
         scene.node("HB05")["translation"] = {1, 0, 0};
     }),
     "it has both a matrix and a translation, rotation or scale"},
    {"TranslationOfTwo", glbWith([](EditableScene& scene) {
         scene.node("HB05")["translation"] = {1, 2};
     }),
     "\"translation\" is no array of 3 numbers"},
    {"RotationOfStrings", glbWith([](EditableScene& scene) {
         // Strings are refused even when they read as numbers.
         scene.node("HB05")["rotation"] = {"0", "0", "0", "1"};
     }),
     "\"rotation\" holds something other than a finite number"},
    {"ExtrasNamingNoRecord", glbWith([](EditableScene& scene) {
         // Renaming the node to "Box" takes the record out of its name, so only the extras name
         // it. 31 is one past the last of the 30 records.
         scene.node("HB05")["extras"]["record"] = 31;
         scene.node("HB05")["name"] = "Box";
     }),
     "node \"Box\": its extras name a record that is not one of 1 to 30"},
    {"ExtrasWithAnOtherRole", glbWith([](EditableScene& scene) {
         // The record in the extras stays valid; only the role is unknown.
         scene.node("HB05")["extras"]["role"] = "wing";
         scene.node("HB05")["name"] = "Box";
     }),
     "node \"Box\": its extras give a role other than \"box\" or \"point\""},
};

// A URI may only name a file beside the document: never one elsewhere, nor one of its bytes.
void noFile(const TempFolder&, const std::string&) {}

// Each case here either reaches outside the import folder, names no single file in it, or breaks a
// data: URI. Percent escapes are decoded before checking, so %2e%2E and %2F are caught as ".." and
// "/".
const HostileCase kUriCases[] = {
    {"AbsolutePath", gltfWithBufferFile("/etc/passwd", noFile),
     "buffer 0: the URI \"/etc/passwd\" is an absolute path"},
    {"ParentStep", gltfWithBufferFile("../outside.bin", noFile),
     "buffer 0: the URI \"../outside.bin\" steps out with \"..\""},
    {"EncodedParentStep", gltfWithBufferFile("sub/%2e%2E/%2E%2e/outside.bin", noFile),
     "steps out with \"..\""},
    {"EncodedAbsolutePath", gltfWithBufferFile("%2Fetc%2Fpasswd", noFile), "is an absolute path"},
    {"FileScheme", gltfWithBufferFile("file:///etc/passwd", noFile),
     "buffer 0: the URI \"file:///etc/passwd\" is no relative file name"},
    {"HttpScheme", gltfWithBufferFile("http://localhost/boxes.bin", noFile),
     "is no relative file name"},
    {"BrokenPercent", gltfWithBufferFile("boxes%2.bin", noFile),
     "has a \"%\" without two hex digits"},
    {"NulInName", gltfWithBufferFile("boxes.bin%00.png", noFile), "names no file"},
    {"FileNotThere", gltfWithBufferFile("boxes.bin", noFile),
     "buffer 0: the file \"boxes.bin\" is not there"},
    {"LinkLeadingOut",
     gltfWithBufferFile("boxes.bin",
                        [](const TempFolder& folder, const std::string& bin) {
                            // static keeps the outside folder alive after prepare returns, so the
                            // link's target still exists when the import follows it.
                            static const TempFolder elsewhere("dmgelsewhere");
                            elsewhere.write("boxes.bin", bin);
                            // The link points at a copy of the real buffer bytes. The file's
                            // content is valid, so only the link leading out of the folder can
                            // cause the refusal.
                            ASSERT_EQ(symlink(elsewhere.path("boxes.bin").c_str(),
                                              folder.path("boxes.bin").c_str()),
                                      0);
                        }),
     "buffer 0: the file \"boxes.bin\" leads out of the folder through a link"},
    {"FolderAsBuffer",
     gltfWithBufferFile("sub", [](const TempFolder& folder,
                                  const std::string&) { mkdir(folder.path("sub").c_str(), 0755); }),
     "buffer 0: the file \"sub\": "},
    {"DataUriWithoutBase64", gltfWith([](EditableScene& scene) {
         // Without ";base64" the data is percent-encoded text, which the import refuses.
         scene.json["buffers"][0]["uri"] = "data:application/octet-stream,%00%01";
     }),
     "buffer 0: its data: URI is not in base64"},
    {"DataUriOfBrokenBase64", gltfWith([](EditableScene& scene) {
         // "*" is outside the base64 alphabet.
         scene.json["buffers"][0]["uri"] = "data:application/octet-stream;base64,AAA*";
     }),
     "buffer 0: its data: URI is not valid base64"},
    {"DataUriShorterThanItsBuffer", gltfWith([](EditableScene& scene) {
         // Four base64 characters decode to 3 bytes, far fewer than the buffer's byteLength.
         scene.json["buffers"][0]["uri"] = "data:application/octet-stream;base64,AAAA";
     }),
     ", but it holds 3 bytes"},
    {"BufferWithoutUri",
     gltfWith([](EditableScene& scene) { scene.json["buffers"][0].erase("uri"); }),
     "buffer 0: it has no URI and is no binary file's BIN chunk"},
};

// Test names come from each case's name, so names must be unique within a suite and use only
// characters gtest accepts in names.
auto caseName = [](const auto& info) { return std::string(info.param.name); };

// Each table gets its own prefix, so equal case names in two tables cannot collide.
INSTANTIATE_TEST_SUITE_P(Container, HostileFile, ::testing::ValuesIn(kContainerCases), caseName);
INSTANTIATE_TEST_SUITE_P(Buffers, HostileFile, ::testing::ValuesIn(kBufferCases), caseName);
INSTANTIATE_TEST_SUITE_P(Positions, HostileFile, ::testing::ValuesIn(kPositionCases), caseName);
INSTANTIATE_TEST_SUITE_P(Nodes, HostileFile, ::testing::ValuesIn(kNodeCases), caseName);
INSTANTIATE_TEST_SUITE_P(Uris, HostileFile, ::testing::ValuesIn(kUriCases), caseName);

// Buffer files beside the document are read, in a folder below it too.
TEST(BufferFiles, ARelativeFileInsideTheFolderIsRead) {
    const TempFolder folder("dmggltf");
    EditableScene scene = baseScene();
    ASSERT_EQ(mkdir(folder.path("parts").c_str(), 0755), 0);
    // The file sits in a subfolder and its name holds a space, written %20 in the URI. Reading it
    // needs both percent-decoding and a relative path below the folder.
    folder.write("parts/hit boxes.bin", scene.bin);
    scene.json["buffers"][0]["uri"] = "parts/hit%20boxes.bin";
    // A move of 0.5 along glTF x maps straight to the model's x. Record 5's corner2X showing base
    // + 0.5 proves the bytes came from the file.
    scene.node("HB05")["translation"] = {0.5, 0.0, 0.0};
    const DamageImage image =
        importHitBoxes(exchangeBase(), scene.json.dump(), folder.path()).image;
    EXPECT_EQ(singleOf(image, 5, Field::corner2X),
              singleOf(exchangeBase(), 5, Field::corner2X) + 0.5f);
}

// Images are never read nor decoded: not even one named outside the folder stops the import.
TEST(BufferFiles, ImagesAreLeftAlone) {
    EditableScene scene = EditableScene::exported(exchangeBase());
    // One image names an absolute path outside the folder and the other holds data that is not a
    // PNG. Textures point at both, yet the result must equal the base exactly.
    scene.json["images"] = {{{"uri", "/etc/shadow"}}, {{"uri", "data:image/png;base64,notpng"}}};
    scene.json["textures"] = {{{"source", 0}}, {{"source", 1}}};
    const TempFolder folder("dmggltf");
    EXPECT_EQ(importHitBoxes(exchangeBase(), scene.glb(), folder.path()).image, exchangeBase());
}

}  // namespace
}  // namespace dmg::test
