/*
 * Checks that render draws a mesh file under the damage boxes exactly as the library's own drawing
 * does. Each case writes one box record and one triangle, as OBJ or STL, runs the tool with
 * up-axis and scale options, then builds the expected 500 by 500 picture with drawPicture from the
 * triangle already turned into model axes by hand, and compares the two pixel for pixel. A last
 * test shows an unreadable mesh ends render with status 1 and leaves an earlier picture alone.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "ToolRun.h"
#include "hitbox/Canvas.h"
#include "hitbox/HitBoxDrawing.h"
#include "hitbox/Underlay.h"

namespace dmg::test {
namespace {

// One triangle whose corners differ in every axis, as OBJ (Y up) and as STL (Z up).
constexpr const char* kObj = "v -6 1 2\nv 7 -2 3\nv 1 4 -9\nf 1 2 3\n";
// The same corners as kObj with each vertex's Y and Z exchanged, so each file read in its own up
// axis gives the same triangle.
constexpr const char* kStl =
    "solid s\nfacet normal 0 0 1\nouter loop\nvertex -6 2 1\nvertex 7 3 -2\nvertex 1 -9 4\n"
    "endloop\nendfacet\nendsolid s\n";

// Scans row by row and returns at the first pixel equal to the colour's toPixel value.
bool Contains(const QImage& picture, hitbox::Colour colour) {
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == hitbox::toPixel(colour)) {
                return true;
            }
        }
    }
    return false;
}

// Record 1 in use, a box from (-2, -1, -1) to (2, 3, 1).
DamageImage OneBox() {
    // Only record 1 is changed; the rest of the default image stays as it is.
    DamageImage image;
    DamageRecord record = image.record(1);
    record.setByte(Field::inUse, 1);
    // In the order of fields below: the two corners, then the point (0, 1, 0).
    const float values[] = {-2, -1, -1, 2, 3, 1, 0, 1, 0};
    const Field fields[] = {Field::corner1X, Field::corner1Y, Field::corner1Z,
                            Field::corner2X, Field::corner2Y, Field::corner2Z,
                            Field::pointX,   Field::pointY,   Field::pointZ};
    for (int i = 0; i < 9; ++i) {
        record.setSingle(fields[i], values[i]);
    }
    return image;
}

struct UnderlayCase {
    const char* name;
    const char* file;
    const char* content;
    std::vector<std::string> options;
    std::vector<float> model;  // the triangles the options make of the file, in model axes
};

// Names the case in gtest's messages instead of printing its fields byte by byte.
void PrintTo(const UnderlayCase& param, std::ostream* out) {
    *out << param.name;
}

class RenderWithUnderlay : public ::testing::TestWithParam<UnderlayCase> {};

// dmgtool's picture is the viewer's drawing over the file's triangles in model axes.
TEST_P(RenderWithUnderlay, DrawsTheMeshInModelAxesUnderTheBoxes) {
    TempFolder dir;
    const DamageImage image = OneBox();
    dir.write("01damage.dat", image.bytes);
    dir.write(GetParam().file, GetParam().content);
    std::vector<std::string> args{"render",     dir.path("01damage.dat"),
                                  "--underlay", dir.path(GetParam().file),
                                  "--view",     "back",
                                  "--zoom",     "25",
                                  "-o",         dir.path("out.png")};
    // Case options go after -o, so the tool must take them in that position.
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    const ToolResult result = RunTool(args);
    ASSERT_EQ(result.status, 0) << result.err;
    // A successful render prints nothing at all.
    EXPECT_EQ(result.out + result.err, "");

    // The same size as the tool's picture when no --size is given; a size difference would make
    // the comparison below false.
    QImage expected(500, 500, QImage::Format_RGB32);
    {
        // Scoped so pen, state, underlay and canvas are gone before expected is compared.
        hitbox::CanvasState pen;
        hitbox::ViewerState state;
        state.zoomValue = 25;
        state.currentView = hitbox::HitBoxView::BackSide;
        // Built from the hand-computed triangle, not the file, so a reading, axis or scale mistake
        // in the tool shows as a difference.
        hitbox::Underlay underlay(exchange::MeshTriangles{GetParam().model});
        hitbox::Canvas canvas(expected, pen);
        hitbox::drawPicture(canvas, image, state, {500, 500}, 500, &underlay);
    }
    const QImage written =
        QImage(QString::fromStdString(dir.path("out.png"))).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(written == expected);
    // Guards against both pictures lacking the mesh: the underlay's fill and outline colours must
    // appear.
    EXPECT_TRUE(Contains(written, hitbox::kUnderlayFill));
    EXPECT_TRUE(Contains(written, hitbox::kUnderlayOutline));
}

// Model axes are Z up: a Z-up file keeps its coordinates, a Y-up file's (x, y, z) becomes (x, -z,
// y), then each coordinate is multiplied by the scale; e.g. the STL corner (-6, 2, 1) read as Y up
// becomes (-6, -1, 2) and at scale 2 gives (-12, -2, 4).
INSTANTIATE_TEST_SUITE_P(
    Placements, RenderWithUnderlay,
    ::testing::Values(UnderlayCase{"ObjYUp", "wing.obj", kObj, {}, {-6, -2, 1, 7, -3, -2, 1, 9, 4}},
                      UnderlayCase{"ObjTakenAsZUp",
                                   "wing.obj",
                                   kObj,
                                   {"--underlay-up", "z"},
                                   {-6, 1, 2, 7, -2, 3, 1, 4, -9}},
                      UnderlayCase{"StlScaled",
                                   "wing.stl",
                                   kStl,
                                   {"--underlay-scale", "0.5"},
                                   {-3, 1, 0.5f, 3.5f, 1.5f, -1, 0.5f, -4.5f, 2}},
                      UnderlayCase{"StlTakenAsYUpScaled",
                                   "wing.stl",
                                   kStl,
                                   {"--underlay-up=y", "--underlay-scale=2"},
                                   {-12, -2, 4, 14, 4, 6, 2, -8, -18}}),
    [](const ::testing::TestParamInfo<UnderlayCase>& info) {
        return std::string(info.param.name);
    });

// A mesh that cannot be read ends the command with its reason; an OUT already there stays.
TEST(RenderWithUnderlay, MeshThatCannotBeReadWritesNoPicture) {
    TempFolder dir;
    dir.write("01damage.dat", VariedImage().bytes);
    // A well-formed STL with no facets.
    dir.write("empty.stl", "solid empty\nendsolid empty\n");
    dir.write("out.png", "earlier picture");
    const ToolResult result = RunTool({"render", dir.path("01damage.dat"), "--underlay",
                                       dir.path("empty.stl"), "-o", dir.path("out.png")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The message names the mesh by its file name alone, not its full path.
    EXPECT_EQ(result.err, "dmgtool: Cannot read mesh empty.stl: the file holds no triangles\n");
    // The earlier output is left as it was.
    EXPECT_EQ(dir.readText("out.png"), "earlier picture");
}

}  // namespace
}  // namespace dmg::test
