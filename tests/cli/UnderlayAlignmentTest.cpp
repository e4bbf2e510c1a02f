// The demo file's boxes as a mesh, read back as the underlay: exported by dmgtool as glTF, and
// written by the test as OBJ (Y up) and STL (Z up). In every view, at two zooms, each outline
// pixel of the silhouette and the uncovered pixel beside it are the two pixels of a box edge
// that the boxes' own picture draws there. (The export's point markers lie inside their boxes.)

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <array>
#include <bit>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "ToolRun.h"
#include "exchange/ModelAxes.h"
#include "exchange/ValueText.h"
#include "hitbox/Canvas.h"
#include "hitbox/HitBoxDrawing.h"
#include "hitbox/Underlay.h"

namespace dmg::test {
namespace {

using hitbox::Colour;

struct ModelPoint {
    float x;
    float y;
    float z;
};

// The eight corners of each box of a record in use, and its twelve triangles by corner number.
struct BoxCorners {
    ModelPoint corner[8];
};

std::vector<BoxCorners> boxesInUse(const DamageImage& image) {
    std::vector<BoxCorners> boxes;
    for (int n = 1; n <= kRecordCount; ++n) {
        const DamageRecordView record = image.record(n);
        if (!record.isInUse()) {
            continue;
        }
        const ModelPoint a{record.single(Field::corner1X), record.single(Field::corner1Y),
                           record.single(Field::corner1Z)};
        const ModelPoint b{record.single(Field::corner2X), record.single(Field::corner2Y),
                           record.single(Field::corner2Z)};
        BoxCorners box{};
        for (int i = 0; i < 8; ++i) {
            box.corner[i] = {(i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z};
        }
        boxes.push_back(box);
    }
    return boxes;
}

constexpr int kTriangles[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 5, 7}, {4, 7, 6},
                                   {0, 1, 5}, {0, 5, 4}, {2, 3, 7}, {2, 7, 6},
                                   {0, 2, 6}, {0, 6, 4}, {1, 3, 7}, {1, 7, 5}};

std::string number(float value) {
    return exchange::singleText(std::bit_cast<std::uint32_t>(value));
}

// Wavefront OBJ is Y up: the model's axes are turned as glTF's are.
std::string objOf(const std::vector<BoxCorners>& boxes) {
    std::string text;
    for (const BoxCorners& box : boxes) {
        for (const ModelPoint& p : box.corner) {
            const std::array<float, 3> turned = exchange::gltfFromModel(std::array{p.x, p.y, p.z});
            text +=
                "v " + number(turned[0]) + ' ' + number(turned[1]) + ' ' + number(turned[2]) + '\n';
        }
    }
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        for (const auto& triangle : kTriangles) {
            text += 'f';
            for (const int corner : triangle) {
                text += ' ' + std::to_string(b * 8 + corner + 1);
            }
            text += '\n';
        }
    }
    return text;
}

// STL is Z up: the model's axes as they are.
std::string stlOf(const std::vector<BoxCorners>& boxes) {
    std::string text = "solid boxes\n";
    for (const BoxCorners& box : boxes) {
        for (const auto& triangle : kTriangles) {
            text += "facet normal 0 0 0\nouter loop\n";
            for (const int corner : triangle) {
                const ModelPoint& p = box.corner[corner];
                text += "vertex " + number(p.x) + ' ' + number(p.y) + ' ' + number(p.z) + '\n';
            }
            text += "endloop\nendfacet\n";
        }
    }
    return text + "endsolid boxes\n";
}

// Writes the mesh file from the damage file's boxes.
using MeshMaker = std::function<void(const std::string& damageFile, const DamageImage& boxes,
                                     const std::string& meshFile)>;

MeshMaker written(std::string (*text)(const std::vector<BoxCorners>&)) {
    return [text](const std::string&, const DamageImage& boxes, const std::string& meshFile) {
        std::ofstream(meshFile, std::ios::binary) << text(boxesInUse(boxes));
    };
}

// The boxes' own export, as a modder would take it into Blender and back.
void exported(const std::string& damageFile, const DamageImage&, const std::string& meshFile) {
    const ToolResult result = RunTool({"export", damageFile, "-o", meshFile});
    ASSERT_EQ(result.status, 0) << result.err;
}

struct MeshFormat {
    const char* name;
    const char* file;
    MeshMaker make;
};

struct ViewCase {
    const char* name;
    const char* view;
};

void PrintTo(const MeshFormat& format, std::ostream* out) {
    *out << format.name;
}

void PrintTo(const ViewCase& view, std::ostream* out) {
    *out << view.name;
}

constexpr ViewCase kViews[] = {{"Top", "top"}, {"Right", "right"}, {"Back", "back"}};
const MeshFormat kFormats[] = {{"Glb", "demo.glb", exported},
                               {"Obj", "demo.obj", written(objOf)},
                               {"Stl", "demo.stl", written(stlOf)}};

using AlignmentCase = std::tuple<MeshFormat, ViewCase, int>;

class UnderlayAlignment : public ::testing::TestWithParam<AlignmentCase> {
  protected:
    QImage render(const std::string& damageFile, const std::vector<std::string>& more) {
        const std::string out = dir_.path("out.png");
        std::vector<std::string> args{"render", damageFile,
                                      "--view", std::get<1>(GetParam()).view,
                                      "--zoom", std::to_string(std::get<2>(GetParam())),
                                      "-o",     out};
        args.insert(args.end(), more.begin(), more.end());
        const ToolResult result = RunTool(args);
        EXPECT_EQ(result.status, 0) << result.err;
        return QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB32);
    }

    TempFolder dir_;
};

bool isColour(const QImage& picture, int x, int y, Colour colour) {
    return picture.pixel(x, y) == hitbox::toPixel(colour);
}

TEST_P(UnderlayAlignment, OutlineLiesOnTheBoxesEdges) {
    std::ifstream in(DEMO_FILE_PATH, std::ios::binary);
    DamageImage boxes;
    const auto size = static_cast<std::streamsize>(kImageSize);
    in.read(reinterpret_cast<char*>(boxes.bytes.data()), size);
    ASSERT_EQ(in.gcount(), size) << DEMO_FILE_PATH;
    // The same file with no record in use: the underlay alone.
    DamageImage bare = boxes;
    for (int n = 1; n <= kRecordCount; ++n) {
        bare.record(n).setByte(Field::inUse, 0);
    }
    dir_.write("boxes.dat", boxes.bytes);
    dir_.write("bare.dat", bare.bytes);
    const MeshFormat& format = std::get<0>(GetParam());
    format.make(dir_.path("boxes.dat"), boxes, dir_.path(format.file));

    const QImage drawnBoxes = render(dir_.path("boxes.dat"), {});
    const QImage underlay = render(dir_.path("bare.dat"), {"--underlay", dir_.path(format.file)});
    ASSERT_EQ(drawnBoxes.size(), underlay.size());

    const auto covered = [&](int x, int y) {
        return isColour(underlay, x, y, hitbox::kUnderlayFill) ||
               isColour(underlay, x, y, hitbox::kUnderlayOutline);
    };
    // Drawn by the boxes' picture: neither background nor grid.
    const auto drawn = [&](int x, int y) {
        return !isColour(drawnBoxes, x, y, hitbox::kSilver) &&
               !isColour(drawnBoxes, x, y, hitbox::kYellow);
    };
    int outlinePixels = 0;
    for (int y = 0; y < underlay.height(); ++y) {
        for (int x = 0; x < underlay.width(); ++x) {
            if (!isColour(underlay, x, y, hitbox::kUnderlayOutline)) {
                continue;
            }
            ++outlinePixels;
            ASSERT_TRUE(drawn(x, y)) << "outline pixel " << x << ", " << y << " on no box edge";
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < underlay.width() && ny < underlay.height() &&
                    !covered(nx, ny)) {
                    ASSERT_TRUE(drawn(nx, ny)) << "the pixel " << nx << ", " << ny
                                               << " outside the outline is on no box edge";
                }
            }
        }
    }
    // The demo aircraft spans dozens of units: its outline runs over hundreds of pixels.
    EXPECT_GT(outlinePixels, 200);
}

INSTANTIATE_TEST_SUITE_P(DemoBoxes, UnderlayAlignment,
                         ::testing::Combine(::testing::ValuesIn(kFormats),
                                            ::testing::ValuesIn(kViews), ::testing::Values(35, 20)),
                         [](const ::testing::TestParamInfo<AlignmentCase>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name + "Zoom" +
                                    std::to_string(std::get<2>(info.param));
                         });

}  // namespace
}  // namespace dmg::test
