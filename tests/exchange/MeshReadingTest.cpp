#include "exchange/MeshReading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/ErrorText.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

using exchange::MeshPlacement;
using exchange::MeshReaderLimits;
using exchange::readMesh;
using exchange::UpAxis;

constexpr const char* kReader = MESH_READER_PATH;
constexpr const char* kFaultyReader = FAULTY_MESH_READER_PATH;

// Small limits, so that the faults that run into them end within seconds.
// The time limits are generous: a busy machine may take seconds of the clock and of processor
// time to start a reader and give it its memory. Only the cases of a hang and of an endless
// loop have short ones, which they reach.
constexpr MeshReaderLimits kTestLimits{
    .cpuSeconds = 30, .wallSeconds = 60, .addressSpaceBytes = std::uint64_t{512} << 20};
constexpr MeshReaderLimits kHangLimits{
    .cpuSeconds = 2, .wallSeconds = 4, .addressSpaceBytes = std::uint64_t{512} << 20};

// One triangle with the corners (1, 2, 3), (4, 5, 6) and (7, 8, 9) as each format writes it.
constexpr const char* kObjTriangle = "v 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3\n";
constexpr const char* kStlTriangle =
    "solid t\nfacet normal 0 0 1\nouter loop\nvertex 1 2 3\nvertex 4 5 6\nvertex 7 8 9\n"
    "endloop\nendfacet\nendsolid t\n";
constexpr const char* kPlyTriangle =
    "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
    "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
    "1 2 3\n4 5 6\n7 8 9\n3 0 1 2\n";

// The same triangle in a Collada node moved by (10, 0, 0), in the up axis given.
std::string colladaTriangle(const char* upAxis) {
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>)") +
           upAxis + R"(</up_axis></asset>
  <library_geometries><geometry id="t"><mesh>
    <source id="p"><float_array id="a" count="9">1 2 3 4 5 6 7 8 9</float_array>
      <technique_common><accessor source="#a" count="3" stride="3">
        <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
      </accessor></technique_common></source>
    <vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
    <triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>
  </mesh></geometry></library_geometries>
  <library_visual_scenes><visual_scene id="s">
    <node id="n"><translate>10 0 0</translate><instance_geometry url="#t"/></node>
  </visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#s"/></scene>
</COLLADA>
)";
}

const std::string kColladaYUp = colladaTriangle("Y_UP");
const std::string kColladaZUp = colladaTriangle("Z_UP");

const std::vector<float> kKeptAxes{1, 2, 3, 4, 5, 6, 7, 8, 9};
// Y up read as model axes: (x, y, z) is the model's (x, -z, y).
const std::vector<float> kTurnedAxes{1, -3, 2, 4, -6, 5, 7, -9, 8};

struct AxesCase {
    const char* name;
    const char* file;
    const char* content;
    MeshPlacement placement;
    std::vector<float> expected;
};

void PrintTo(const AxesCase& c, std::ostream* out) {
    *out << c.name;
}

class MeshAxesRead : public ::testing::TestWithParam<AxesCase> {};

TEST_P(MeshAxesRead, GivesTheTrianglesInModelAxes) {
    const TempFolder folder;
    folder.write(GetParam().file, GetParam().content);
    const exchange::MeshTriangles mesh =
        readMesh(folder.path(GetParam().file), GetParam().placement, kReader, kTestLimits);
    EXPECT_EQ(mesh.coordinates, GetParam().expected);
}

std::vector<float> halved(std::vector<float> values) {
    for (float& value : values) {
        value *= 0.5f;
    }
    return values;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MeshAxesRead,
    ::testing::Values(
        AxesCase{"ObjIsYUp", "wing.obj", kObjTriangle, {}, kTurnedAxes},
        AxesCase{"ObjTakenAsZUp", "wing.obj", kObjTriangle, {UpAxis::Z, 1.0f}, kKeptAxes},
        AxesCase{"ObjScaled", "wing.obj", kObjTriangle, {std::nullopt, 0.5f}, halved(kTurnedAxes)},
        AxesCase{"StlIsZUp", "wing.stl", kStlTriangle, {}, kKeptAxes},
        AxesCase{"StlInCapitalsIsZUp", "WING.STL", kStlTriangle, {}, kKeptAxes},
        AxesCase{"StlTakenAsYUp", "wing.stl", kStlTriangle, {UpAxis::Y, 1.0f}, kTurnedAxes},
        AxesCase{"PlyIsZUp", "wing.ply", kPlyTriangle, {}, kKeptAxes},
        // The node's move is applied; a file that says it is Z up comes out of the library Y up.
        AxesCase{"ColladaNodeMoved",
                 "wing.dae",
                 kColladaYUp.c_str(),
                 {},
                 {11, -3, 2, 14, -6, 5, 17, -9, 8}},
        AxesCase{"ColladaWrittenZUp",
                 "wing.dae",
                 kColladaZUp.c_str(),
                 {},
                 {11, 2, 3, 14, 5, 6, 17, 8, 9}},
        // A file name that starts like an option is still the file.
        AxesCase{"NameLikeAnOption", "--up.obj", kObjTriangle, {}, kTurnedAxes}),
    [](const ::testing::TestParamInfo<AxesCase>& info) { return std::string(info.param.name); });

TEST(MeshRead, AQuadBecomesTwoTriangles) {
    const TempFolder folder;
    folder.write("quad.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    EXPECT_EQ(readMesh(folder.path("quad.obj"), {}, kReader, kTestLimits).triangleCount(), 2u);
}

struct FaultCase {
    const char* name;
    const char* file;
    const char* content;
    const char* reader;
    const char* message;
    MeshReaderLimits limits = kTestLimits;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class MeshReadFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(MeshReadFault, EndsInOneClearError) {
    const TempFolder folder;
    if (GetParam().content != nullptr) {
        folder.write(GetParam().file, GetParam().content);
    }
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(errorText([&] {
                  readMesh(folder.path(GetParam().file), {}, GetParam().reader, GetParam().limits);
              }),
              GetParam().message);
    // Nothing waits longer than the wall-clock limit and a moment to stop the reader.
    EXPECT_LT(std::chrono::steady_clock::now() - started,
              std::chrono::seconds(GetParam().limits.wallSeconds + 2));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MeshReadFault,
    ::testing::Values(
        FaultCase{"Crash", "crash.obj", "#crash\n", kFaultyReader,
                  "Cannot read mesh crash.obj: the mesh reader crashed (Segmentation fault)"},
        // A busy machine may give the loop a fraction of a processor: the clock waits long.
        FaultCase{
            "EndlessLoop",
            "spin.obj",
            "#spin\n",
            kFaultyReader,
            "Cannot read mesh spin.obj: reading took more than 1 second of processor time",
            {.cpuSeconds = 1, .wallSeconds = 120, .addressSpaceBytes = std::uint64_t{512} << 20}},
        FaultCase{"Hang", "sleep.obj", "#sleep\n", kFaultyReader,
                  "Cannot read mesh sleep.obj: reading took longer than 4 seconds", kHangLimits},
        FaultCase{"MemoryExhausted", "memory.obj", "#memory\n", kFaultyReader,
                  "Cannot read mesh memory.obj: reading needs more than 512 MiB of memory"},
        FaultCase{"GarbageOutput", "garbage.obj", "#garbage\n", kFaultyReader,
                  "Cannot read mesh garbage.obj: the mesh reader's output is malformed: the "
                  "triangle data does not start with its magic"},
        FaultCase{"OutputWithoutEnd", "endless.obj", "#endless\n", kFaultyReader,
                  "Cannot read mesh endless.obj: the mesh reader's output is malformed: the "
                  "triangle data goes on after its last triangle"},
        FaultCase{"PointsOnly", "points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", kReader,
                  "Cannot read mesh points.obj: the file holds no triangles"},
        FaultCase{"EmptyScene", "empty.gltf",
                  R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[]}],"scene":0})", kReader,
                  "Cannot read mesh empty.gltf: the file holds no triangles"},
        FaultCase{"NoFacets", "empty.stl", "solid empty\nendsolid empty\n", kReader,
                  "Cannot read mesh empty.stl: the file holds no triangles"},
        FaultCase{"LinesOnly", "lines.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2 3\n", kReader,
                  "Cannot read mesh lines.obj: the file holds no triangles"},
        FaultCase{"Missing", "missing.obj", nullptr, kReader,
                  "Cannot read mesh missing.obj: File not found"},
        FaultCase{"ReaderMissing", "wing.obj", kObjTriangle, "/nonexistent/dmgedit-mesh-reader",
                  "Cannot read mesh wing.obj: the mesh reader /nonexistent/dmgedit-mesh-reader "
                  "cannot be started: No such file or directory"},
        FaultCase{"NoReader", "wing.obj", kObjTriangle, "",
                  "Cannot read mesh wing.obj: the mesh reader dmgedit-mesh-reader is not "
                  "installed beside the editor"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A folder or a FIFO in the mesh's place is no file; a FIFO's read would never end.
TEST(MeshRead, AFolderIsNoMeshFile) {
    const TempFolder folder;
    EXPECT_EQ(errorText([&] { readMesh(folder.path(), {}, kReader, kTestLimits); }),
              "Cannot read mesh " + folder.path().substr(folder.path().rfind('/') + 1) +
                  ": File not found");
}

// A binary STL cut short, and a glTF binary cut within its header: the library's own reason.
TEST(MeshRead, TruncatedFileGivesTheLibrarysReason) {
    const TempFolder folder;
    std::string stl(80, ' ');
    stl += std::string("\x0A\x00\x00\x00", 4);  // ten facets announced
    stl += std::string(50, '\0');               // one given
    folder.write("cut.stl", stl);
    const std::string message =
        errorText([&] { readMesh(folder.path("cut.stl"), {}, kReader, kTestLimits); });
    EXPECT_TRUE(message.starts_with("Cannot read mesh cut.stl: ")) << message;
    EXPECT_GT(message.size(), std::string("Cannot read mesh cut.stl: ").size() + 10) << message;
}

}  // namespace
}  // namespace dmg::test
