// The viewer's underlay: its two menu items, the dialog's placement, and reading faults that
// leave the earlier underlay, the working image and the picture as they were.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <deque>
#include <optional>
#include <string>

#include "ViewerFixture.h"
#include "data/Error.h"
#include "hitbox/HitBoxDrawing.h"
#include "hitbox/Underlay.h"
#include "hitbox/UnderlayChooser.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

using exchange::MeshPlacement;
using exchange::MeshReaderLimits;
using exchange::UpAxis;
using hitbox::kUnderlayFill;
using hitbox::UnderlayRequest;

constexpr const char* kFaultyReader = FAULTY_MESH_READER_PATH;

// Small limits, so that the faults that run into them end within seconds; the processor time
// leaves room for the memory fault's page faults on a busy machine.
constexpr MeshReaderLimits kTestLimits{
    .cpuSeconds = 6, .wallSeconds = 4, .addressSpaceBytes = std::uint64_t{512} << 20};

// A square from -4 to 4 on the file's x and y axes, at z = 0: in the top view a square when the
// file is taken as Z up, a line when as Y up (OBJ's own rule).
constexpr const char* kSquareObj = "v -4 -4 0\nv 4 -4 0\nv 4 4 0\nv -4 4 0\nf 1 2 3\nf 1 3 4\n";

// The fixture's top view: 14 pixels a unit, the origin at column 250, row 200.
QPoint pixelOf(double h, double v) {
    return {250 + static_cast<int>(h * 14), 200 - static_cast<int>(v * 14)};
}

// The dialog of a test: each choice answers with the next scripted request (nullopt is a
// cancel), or throws as a dialog whose scale cannot be used does.
class ScriptedChooser : public hitbox::UnderlayChooser {
  public:
    std::deque<std::optional<UnderlayRequest>> answers;
    bool refuseScale = false;

    std::optional<UnderlayRequest> chooseUnderlay() override {
        if (refuseScale) {
            throw Error("The scale must be a number above 0, not \"-1\"");
        }
        if (answers.empty()) {
            ADD_FAILURE() << "the underlay dialog opened with no answer scripted";
            return std::nullopt;
        }
        std::optional<UnderlayRequest> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class UnderlayMenuTest : public ViewerFixture {
  protected:
    void SetUp() override {
        createViewer({1, 1, 0});
        viewer->setUnderlayChooser(chooser);
        // For a file without a marker the faulty reader reads as the shipped one does.
        viewer->setMeshReader(kFaultyReader, kTestLimits);
        folder.write("square.obj", kSquareObj);
    }

    UnderlayRequest square(MeshPlacement placement = {UpAxis::Z, 1.0f}) const {
        return {QString::fromStdString(folder.path("square.obj")), placement};
    }

    void choose(const std::optional<UnderlayRequest>& request) {
        chooser.answers.push_back(request);
        viewer->underlayAction->trigger();
    }

    hitbox::Colour pixel(QPoint at) const { return PixelAt(viewer->picture(), at.x(), at.y()); }

    TempFolder folder{"underlaymenu"};
    ScriptedChooser chooser;
};

TEST_F(UnderlayMenuTest, NoUnderlayIsGreyedUntilOneIsShownAndAgainAfterIt) {
    const QImage without = viewer->picture().copy();
    EXPECT_FALSE(viewer->noUnderlayAction->isEnabled());
    EXPECT_TRUE(viewer->underlayAction->isEnabled());
    EXPECT_EQ(viewer->underlay(), nullptr);

    choose(square());
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    ASSERT_NE(viewer->underlay(), nullptr);
    EXPECT_TRUE(viewer->noUnderlayAction->isEnabled());
    EXPECT_EQ(pixel(pixelOf(-2.5, -2.5)), kUnderlayFill);
    // Record 4's box, from (1, 1) to (3, -1), is drawn over the silhouette; the grid beside it.
    EXPECT_EQ(pixel(pixelOf(2, 1)), kRecord4Green);
    EXPECT_EQ(pixel({250 + 14 * 10, 20}), hitbox::kYellow);

    viewer->noUnderlayAction->trigger();
    EXPECT_EQ(viewer->underlay(), nullptr);
    EXPECT_FALSE(viewer->noUnderlayAction->isEnabled());
    EXPECT_EQ(viewer->picture(), without);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(UnderlayMenuTest, ACancelledDialogChangesNothing) {
    choose(square());
    const hitbox::Underlay* shown = viewer->underlay();
    const QImage before = viewer->picture().copy();
    const int drawn = viewer->picturesDrawn();
    choose(std::nullopt);
    EXPECT_EQ(viewer->underlay(), shown);
    EXPECT_EQ(viewer->picture(), before);
    EXPECT_EQ(viewer->picturesDrawn(), drawn);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(UnderlayMenuTest, ANewUnderlayTakesThePlaceOfTheEarlierOne) {
    choose(square());
    choose(square({UpAxis::Z, 2.0f}));
    ASSERT_NE(viewer->underlay(), nullptr);
    EXPECT_EQ(pixel(pixelOf(-6.5, -6.5)), kUnderlayFill);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

struct PlacementCase {
    const char* name;
    MeshPlacement placement;
    double h;  // a model point in the top view
    double v;
    bool covered;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class UnderlayPlacementTest : public UnderlayMenuTest,
                              public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(UnderlayPlacementTest, TheDialogsAxisAndScaleArePassedToTheReader) {
    const PlacementCase& param = GetParam();
    choose(square(param.placement));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(pixel(pixelOf(param.h, param.v)) == kUnderlayFill, param.covered);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, UnderlayPlacementTest,
    ::testing::Values(
        PlacementCase{"ZUpInside", {UpAxis::Z, 1.0f}, -2.5, -2.5, true},
        PlacementCase{"ZUpOutside", {UpAxis::Z, 1.0f}, -6.5, -6.5, false},
        // OBJ is Y up by its rule: the square stands upright, a line seen from the top.
        PlacementCase{"FormatRule", {std::nullopt, 1.0f}, -2.5, -2.5, false},
        PlacementCase{"YUp", {UpAxis::Y, 1.0f}, -2.5, -2.5, false},
        PlacementCase{"ScaledTwice", {UpAxis::Z, 2.0f}, -6.5, -6.5, true},
        PlacementCase{"ScaledByHalf", {UpAxis::Z, 0.5f}, -2.5, -2.5, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    const char* file;
    const char* content;  // nullptr: the file does not exist
    const char* reason;   // a part of the error box's text after the file's name
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class UnderlayFaultTest : public UnderlayMenuTest,
                          public ::testing::WithParamInterface<FaultCase> {};

TEST_P(UnderlayFaultTest, AFaultyMeshKeepsTheEarlierUnderlayTheImageAndThePicture) {
    const FaultCase& param = GetParam();
    choose(square());
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    const hitbox::Underlay* shown = viewer->underlay();
    const exchange::MeshTriangles mesh = shown->mesh();
    const DamageImage image = working();
    const QImage before = viewer->picture().copy();
    if (param.content != nullptr) {
        folder.write(param.file, param.content);
    }

    choose(UnderlayRequest{QString::fromStdString(folder.path(param.file)), {}});

    ASSERT_EQ(dialogs.errors.size(), 1);
    const std::string error = dialogs.errors.front().toStdString();
    EXPECT_EQ(error.rfind("Cannot read mesh " + std::string(param.file) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(param.reason), std::string::npos) << error;
    EXPECT_EQ(viewer->underlay(), shown);
    EXPECT_EQ(viewer->underlay()->mesh(), mesh);
    EXPECT_EQ(working().bytes, image.bytes);
    EXPECT_EQ(viewer->picture(), before);
    EXPECT_TRUE(viewer->noUnderlayAction->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnderlayFaultTest,
    ::testing::Values(FaultCase{"Crash", "crash.obj", "#crash\n", "crashed"},
                      FaultCase{"Hang", "sleep.obj", "#sleep\n", "took longer than 4 seconds"},
                      // Stopped by the memory limit, or on a busy machine by a time limit first.
                      FaultCase{"HugeMemory", "memory.obj", "#memory\n", ": reading "},
                      FaultCase{"Garbage", "garbage.obj", "#garbage\n", "malformed"},
                      FaultCase{"NoTriangles", "points.obj", "v 1 2 3\nv 4 5 6\n", "no triangles"},
                      FaultCase{"Missing", "missing.obj", nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnderlayMenuTest, AScaleTheDialogCannotUseIsAnErrorThatKeepsTheUnderlay) {
    choose(square());
    const hitbox::Underlay* shown = viewer->underlay();
    chooser.refuseScale = true;
    viewer->underlayAction->trigger();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().startsWith("The scale must be a number above 0"));
    EXPECT_EQ(viewer->underlay(), shown);
}

TEST_F(UnderlayMenuTest, EveryViewAndZoomDrawsTheUnderlayAndTheBoxesOverIt) {
    choose(square());
    viewer->rightvClick();
    // Seen from the right side the square is a line at Z = 0 and covers no pixel's centre above it.
    EXPECT_NE(pixel(pixelOf(-2.5, 2.5)), kUnderlayFill);
    viewer->topvClick();
    EXPECT_EQ(pixel(pixelOf(-2.5, -2.5)), kUnderlayFill);
    viewer->scale->setValue(70);  // 7 pixels a unit: the square ends 28 pixels from the origin
    EXPECT_EQ(PixelAt(viewer->picture(), 250 - 25, 200 + 25), kUnderlayFill);
    EXPECT_NE(PixelAt(viewer->picture(), 250 - 35, 200 + 35), kUnderlayFill);
}

}  // namespace
}  // namespace dmg::test
