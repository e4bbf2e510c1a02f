/*
 * Randomized property tests that drive the editor as a user would, over files written to a
 * memory-backed temporary folder. Each test loads a random image with most records in use, checks
 * it loaded without error, then repeats random steps: HeaderProperty scales, drags, resets from
 * either window and saves for 120 steps and requires both the working and loaded copies to keep
 * the file's header; DragProperty zooms and drags in one view for 25 rounds and requires only the
 * two fields of that view and corner to change, holding the release position as singles, with the
 * grid still matching the document. Seeds come from the test parameters, so a failing case
 * repeats.
 */
#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <tuple>

#include "EditorDriver.h"
#include "ImageDifferences.h"
#include "RandomImages.h"
#include "SystemMessages.h"
#include "hitbox/ViewGeometry.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

using hitbox::CornerKind;
using hitbox::HitBoxView;

// Indexed by a random 0 to 2 to pick which corner or point to press on.
constexpr CornerKind kKinds[] = {CornerKind::FirstCorner, CornerKind::SecondCorner,
                                 CornerKind::Point};

std::span<const std::uint8_t> headerOf(const DamageImage& image) {
    return image.header();
}

bool sameHeader(const DamageImage& a, const DamageImage& b) {
    // Compares only the first kHeaderSize bytes of the two images.
    return std::equal(a.bytes.begin(), a.bytes.begin() + kHeaderSize, b.bytes.begin());
}

// Tries up to 100 random records and falls back to record 1 even when it is not in use; a press
// there may then pick nothing.
int randomRecordInUse(std::mt19937& random, const DamageImage& image) {
    for (int tries = 0; tries < 100; ++tries) {
        const int n = RandomBetween(random, 1, kRecordCount);
        if (image.record(n).isInUse()) {
            return n;
        }
    }
    return 1;
}

QPoint randomPixel(std::mt19937& random, QPoint size) {
    // Any pixel from 0 to size - 1 on each axis, so every move and release lands inside the
    // viewer's client area.
    return QPoint(RandomBetween(random, 0, size.x() - 1), RandomBetween(random, 0, size.y() - 1));
}

class EditorProperty : public testing::Test {
  protected:
    // Loads a random image with finite coordinates around the origin, so that drags find
    // corners and points.
    DamageImage loadRandomFile(std::mt19937& random) {
        const DamageImage image = RandomImage(random, {.inUseShare = 0.8});
        folder.write("00damage.dat", image.bytes);
        editor.load(folder.path("00damage.dat"));
        // Loading must show no error and yield the file's bytes as the working copy.
        EXPECT_EQ(editor.takeErrors(), QStringList());
        EXPECT_EQ(editor.document.working(), image);
        return image;
    }

    struct Drag {
        int record = -1;  // what the press picked, -1 for nothing
        CornerKind kind = CornerKind::None;
        QPoint end;
    };

    // Presses on a corner or point of a record in use, moves and releases.
    Drag dragSomething(std::mt19937& random) {
        // With no pixel for the chosen corner no press happens and the drag reports nothing
        // picked.
        const int n = randomRecordInUse(random, editor.document.working());
        const std::optional<QPoint> from = editor.pixelOf(n, kKinds[RandomBetween(random, 0, 2)]);
        Drag drag;
        if (!from) {
            return drag;
        }
        editor.press(*from);
        // Read back from the viewer after the press, so it is what the press picked, which need
        // not be record n and is -1 when nothing was hit.
        drag.record = editor.viewer->viewerState().editRecord;
        drag.kind = editor.viewer->viewerState().editKind;
        drag.end = *from;
        // One to three moves to random pixels; the release happens where the last move ended.
        for (int moves = RandomBetween(random, 1, 3); moves > 0; --moves) {
            drag.end = randomPixel(random, editor.viewerSize());
            editor.moveTo(drag.end);
        }
        editor.release(drag.end);
        return drag;
    }

    // Declared before editor, so the folder exists before the editor and outlives it.
    TempFolder folder{"dmgprop", Storage::Memory};
    EditorDriver editor;
};

class HeaderProperty : public EditorProperty, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(HeaderProperty, HeaderSurvivesScalingDraggingResettingAndSaving) {
    std::mt19937 random(GetParam());
    const DamageImage file = loadRandomFile(random);
    for (int step = 0; step < 120; ++step) {
        // Six outcomes: 0 and 1 scale, so scaling is twice as likely as each other step, and 5
        // saves.
        switch (RandomBetween(random, 0, 5)) {
            case 0:
            case 1: {
                // right and bottom are drawn from left and top up to the last column and record,
                // so the block is never inverted; the braces give left, top, right, bottom, and
                // the percent is 1 to 400.
                const int top = RandomBetween(random, 1, kRecordCount);
                const int left = RandomBetween(random, 1, kColumnCount);
                editor.scale({left, top, RandomBetween(random, left, kColumnCount),
                              RandomBetween(random, top, kRecordCount)},
                             RandomBetween(random, 1, 400));
                break;
            }
            case 2:
                editor.chooseView(static_cast<HitBoxView>(RandomBetween(random, 0, 2)));
                dragSomething(random);
                break;
            case 3:
                editor.resetFromMainWindow();
                break;
            case 4:
                editor.resetFromViewer();
                break;
            default:
                editor.save(folder.path("saved.dat"));
                // The saved file must equal the working copy byte for byte.
                EXPECT_EQ(folder.read("saved.dat"), Bytes(editor.document.working().bytes.begin(),
                                                          editor.document.working().bytes.end()));
                break;
        }
        // ASSERT ends the test at the first step that changes a header, and the message names that
        // step.
        ASSERT_TRUE(sameHeader(editor.document.working(), file)) << "after step " << step;
        ASSERT_TRUE(sameHeader(editor.document.loaded(), file)) << "after step " << step;
        // Repeated scaling may outgrow a single; nothing else can fail on these values.
        for (const QString& error : editor.takeErrors()) {
            EXPECT_EQ(error.toStdString(), AsErrorBoxText(text::kFloatOverflow));
        }
    }
    // Saving goes to another file, so the loaded file's header must still be on disk untouched.
    EXPECT_TRUE(std::equal(headerOf(file).begin(), headerOf(file).end(),
                           folder.read("00damage.dat").begin()));
}

// Seeds 1 to 5; Range excludes its end.
INSTANTIATE_TEST_SUITE_P(Seeds, HeaderProperty, testing::Range(1u, 6u));

class DragProperty : public EditorProperty,
                     public testing::WithParamInterface<std::tuple<HitBoxView, std::uint32_t>> {};

TEST_P(DragProperty, DragChangesOnlyTheTwoFieldsOfItsView) {
    const auto [view, seed] = GetParam();
    std::mt19937 random(seed);
    loadRandomFile(random);
    editor.chooseView(view);
    GridWatch grid;
    int picks = 0;
    for (int round = 0; round < 25; ++round) {
        // A new zoom each round changes unitPixels, so drags are checked at several scales.
        editor.zoom(RandomBetween(random, 10, 60));
        const DamageImage before = editor.document.working();
        const Drag drag = dragSomething(random);
        // A press that picks nothing must leave the image unchanged.
        if (drag.record == -1) {
            EXPECT_EQ(editor.document.working(), before);
            continue;
        }
        ++picks;
        const hitbox::FieldPair pair = hitbox::fieldPairOf(view, drag.kind);
        // The only two places a drag may change: the horizontal and vertical fields of the picked
        // record for this view and corner kind.
        const std::vector<FieldPlace> dragged{{drag.record, columnOf(pair.horizontal)},
                                              {drag.record, columnOf(pair.vertical)}};
        const ImageDifferences changed = DifferencesBetween(before, editor.document.working());
        EXPECT_FALSE(changed.header);
        for (const FieldPlace& place : changed.fields) {
            EXPECT_NE(std::find(dragged.begin(), dragged.end(), place), dragged.end())
                << Describe({place});
        }
        // The two fields hold the model position of the last move, rounded to singles.
        const hitbox::ModelPoint end =
            hitbox::ToModel(drag.end.x(), drag.end.y(), editor.viewer->viewerState().unitPixels,
                            {editor.viewerSize().x(), editor.viewerSize().y()});
        const DamageRecordView record = editor.document.working().record(drag.record);
        EXPECT_EQ(record.single(pair.horizontal), static_cast<float>(end.h));
        EXPECT_EQ(record.single(pair.vertical), static_cast<float>(end.v));
        // One GridWatch across rounds, so each check recomputes only the texts of changed fields.
        EXPECT_EQ(grid.firstMismatch(*editor.form->dmgdat, editor.document.working()),
                  std::nullopt);
    }
    // More than 10 of the 25 rounds must have picked something, or the checks above proved little.
    EXPECT_GT(picks, 10);
    EXPECT_EQ(editor.takeErrors(), QStringList());
}

// Three views times seeds 1 to 3 give nine cases.
INSTANTIATE_TEST_SUITE_P(Views, DragProperty,
                         testing::Combine(testing::Values(HitBoxView::Top, HitBoxView::RightSide,
                                                          HitBoxView::BackSide),
                                          testing::Range(1u, 4u)));

}  // namespace
}  // namespace dmg::test
