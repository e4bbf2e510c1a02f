/*
 * Drives the editor through a test driver to check its undo history: each kind of step is undone
 * and redone with the keys of either window, and the image, grid, viewer picture and the rest of
 * the window state are compared. Every test starts from editedFile written to an in-memory folder
 * and loaded, so the history starts empty. menuTexts reads the Undo and Redo items of the grid's
 * menu, which name the step and show whether it can be chosen, and looks gathers what neither undo
 * nor redo may change. Further tests cover an undo pressed mid-drag, a load clearing the history,
 * the thousand-step limit and the viewer's status line.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <optional>
#include <vector>

#include "hitbox/ViewerState.h"
#include "tests/properties/EditorDriver.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

using hitbox::CornerKind;
using hitbox::HitBoxView;
using ui::DamageGrid;
using Window = EditorDriver::Window;

// Records 1 to 8 in use, each a box whose corners lie a unit apart from the next record's, and
// damage values that scale exactly; record 5's col16 is so large that 400 % overflows it.
DamageImage editedFile() {
    // x runs from -4 for record 1 to 3 for record 8, so each record's box sits at its own place;
    // col13 is 10 times the record number, so the records also differ in the grid.
    DamageImage image;
    for (int n = 1; n <= 8; ++n) {
        DamageRecord record = image.record(n);
        const float x = static_cast<float>(n) - 5.0f;
        record.setByte(Field::inUse, 1);
        record.setSingle(Field::corner1X, x);
        record.setSingle(Field::corner1Y, 1.0f);
        record.setSingle(Field::corner2X, x + 0.5f);
        record.setSingle(Field::corner2Y, -1.0f);
        record.setSingle(Field::pointX, x + 0.25f);
        record.setSingle(Field::col13, 10.0f * static_cast<float>(n));
        record.setSingle(Field::col14, 2.0f);
        // A float's largest finite value is about 3.4e38: at 200 % record 5's col16 becomes 2e38
        // and stays in range, while at 400 % it would be 4e38, which overflows.
        record.setSingle(Field::col16, n == 5 ? 1.0e38f : 4.0f);
        record.setSingle(Field::col18, 0.5f);
    }
    return image;
}

// Record 4's first corner dragged by (dx, dy) pixels.
void dragRecord4(EditorDriver& editor, int dx, int dy) {
    // Press, move and release at the same offset make one whole drag, which the history names
    // Drag.
    const std::optional<QPoint> from = editor.pixelOf(4, CornerKind::FirstCorner);
    ASSERT_TRUE(from);
    editor.press(*from);
    editor.moveTo(*from + QPoint(dx, dy));
    editor.release(*from + QPoint(dx, dy));
}

void scaleAll(EditorDriver& editor, int percent) {
    editor.scale({13, 1, 18, 30}, percent);
}

// What an undo or a redo leaves as it is.
struct Looks {
    QString caption;
    // The percentage bar's value, read from the main window.
    int slider;
    CellBlock selection;
    HitBoxView view;
    // The viewer's zoom, read from its scale control.
    int zoom;
    // The loaded image, which Reset goes back to; undo and redo must leave it untouched.
    DamageImage loaded;
    // The defaulted comparison checks every field, so a change to any one of them fails the test.
    bool operator==(const Looks&) const = default;
};

class UndoTest : public testing::Test {
  protected:
    // Each test gets a fresh load, so the history starts empty and the working image equals file;
    // the assertions stop a test whose load failed.
    void SetUp() override {
        folder.write("00damage.dat", file.bytes);
        editor.load(folder.path("00damage.dat"));
        ASSERT_EQ(editor.takeErrors(), QStringList());
        ASSERT_EQ(editor.document.working(), file);
    }

    const DamageImage& working() const { return editor.document.working(); }

    // Each history item of the grid's menu (those before its first separator), "(greyed)" after
    // those that cannot be chosen.
    QStringList menuTexts() const {
        QStringList texts;
        for (const QAction* item : editor.gridMenuItems()) {
            // The history items come first, and the first separator ends them, so items after it
            // never count.
            if (item->isSeparator()) {
                break;
            }
            texts << item->text() + (item->isEnabled() ? "" : " (greyed)");
        }
        return texts;
    }

    // Read after a step and again after its undo and redo: only the image and the grid may differ
    // between the readings.
    Looks looks() const {
        return {editor.form->windowTitle(),       editor.form->percbar->value(),
                editor.form->dmgdat->selection(), editor.viewer->viewerState().currentView,
                editor.viewer->scale->value(),    editor.document.loaded()};
    }

    // nullopt means the grid shows image; otherwise the text tells the first difference found.
    std::optional<std::string> gridMismatch(const DamageImage& image) {
        return grid.firstMismatch(*editor.form->dmgdat, image);
    }

    // The image every test loads, kept so that a test can compare the working image against it.
    DamageImage file = editedFile();
    TempFolder folder{"dmgundo", Storage::Memory};
    EditorDriver editor;
    GridWatch grid;
};

// One kind of step: prepare, with its menu name, runs first so that the undo is not from an empty
// history; make is the step undone and redone, named step in the menu; the windows and key
// sequences say where each key is pressed.
struct StepCase {
    const char* name;
    void (*prepare)(EditorDriver&);  // a step before the one undone, or nullptr
    const char* preparedStep;
    void (*make)(EditorDriver&);
    const char* step;
    const char* error;  // the error box the step shows, or ""
    Window undoIn;
    const char* undoKey;
    Window redoIn;
    const char* redoKey;
};

class StepKinds : public UndoTest, public testing::WithParamInterface<StepCase> {};

TEST_P(StepKinds, UndoAndRedoGiveTheImagesBeforeAndAfterAndLeaveTheRestAsItIs) {
    const StepCase& step = GetParam();
    if (step.prepare != nullptr) {
        step.prepare(editor);
    }
    // Taken after prepare, so the undo must go back to the image after the prepared step, not to
    // file.
    const DamageImage before = working();
    step.make(editor);
    const DamageImage after = working();
    // A step that changed nothing would let every undo comparison pass without undoing anything.
    ASSERT_NE(after, before);
    EXPECT_EQ(editor.takeErrors(), step.error[0] != '\0' ? QStringList{step.error} : QStringList());
    // After the undo, the prepared step becomes the one the Undo item names; with none, Undo is
    // greyed.
    const QString undoneToo =
        step.prepare != nullptr ? QString("Undo ") + step.preparedStep : QString("Undo (greyed)");
    EXPECT_EQ(menuTexts(), (QStringList{QString("Undo ") + step.step, "Redo (greyed)"}));
    // Read after the step, so undo and redo must leave these as the step left them.
    const Looks kept = looks();

    editor.pressKey(step.undoIn, QKeySequence(step.undoKey));
    EXPECT_EQ(working(), before);
    EXPECT_EQ(gridMismatch(before), std::nullopt);
    EXPECT_EQ(looks(), kept);
    EXPECT_EQ(menuTexts(), (QStringList{undoneToo, QString("Redo ") + step.step}));
    // The viewer shows the image undone to: drawn anew, it stays the same.
    const QImage shown = editor.viewer->picture();
    // Redrawing from the document: a picture that changed would show the viewer still drew an
    // older image.
    editor.viewer->drawit->click();
    EXPECT_EQ(editor.viewer->picture(), shown);

    editor.pressKey(step.redoIn, QKeySequence(step.redoKey));
    EXPECT_EQ(working(), after);
    EXPECT_EQ(gridMismatch(after), std::nullopt);
    EXPECT_EQ(looks(), kept);
    EXPECT_EQ(menuTexts(), (QStringList{QString("Undo ") + step.step, "Redo (greyed)"}));
    EXPECT_EQ(editor.takeErrors(), QStringList());
}

// The undo and redo keys are pressed in either window and the redo as both Ctrl+Shift+Z and
// Ctrl+Y, so each window's shortcuts are used; the part-way case shows a step that stopped with an
// error is still one step.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepKinds,
    testing::Values(
        StepCase{"ChangeDmg", nullptr, "", [](EditorDriver& e) { scaleAll(e, 200); }, "Change dmg",
                 "", Window::Main, "Ctrl+Z", Window::Main, "Ctrl+Shift+Z"},
        // Records 1 to 4 and record 5's col13 and col14 are scaled before col16 overflows.
        StepCase{"ChangeDmgStoppedPartWay", nullptr, "", [](EditorDriver& e) { scaleAll(e, 400); },
                 "Change dmg", "Floating point overflow.", Window::Viewer, "Ctrl+Z", Window::Viewer,
                 "Ctrl+Y"},
        StepCase{"Drag", nullptr, "", [](EditorDriver& e) { dragRecord4(e, 28, -14); }, "Drag", "",
                 Window::Main, "Ctrl+Z", Window::Viewer, "Ctrl+Shift+Z"},
        StepCase{"MainWindowReset", [](EditorDriver& e) { scaleAll(e, 200); }, "Change dmg",
                 [](EditorDriver& e) { e.resetFromMainWindow(); }, "Reset", "", Window::Main,
                 "Ctrl+Z", Window::Viewer, "Ctrl+Y"},
        StepCase{"ViewerReset", [](EditorDriver& e) { dragRecord4(e, -14, 14); }, "Drag",
                 [](EditorDriver& e) { e.resetFromViewer(); }, "Reset", "", Window::Viewer,
                 "Ctrl+Z", Window::Main, "Ctrl+Y"}),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST_F(UndoTest, AnUndoDuringADragWaitsForTheReleaseAndTakesBackTheDrag) {
    const DamageImage beforeDrag = working();
    const std::optional<QPoint> from = editor.pixelOf(4, CornerKind::FirstCorner);
    ASSERT_TRUE(from);
    editor.press(*from);
    editor.moveTo(*from + QPoint(28, -28));
    const DamageImage dragged = working();
    ASSERT_NE(dragged, beforeDrag);

    // The undo arrives while the button is still down.
    editor.pressKey(Window::Viewer, QKeySequence("Ctrl+Z"));
    // The image keeps the drag's move until the release.
    EXPECT_EQ(working(), dragged);
    EXPECT_EQ(gridMismatch(beforeDrag), std::nullopt);  // the grid follows from the release on
    EXPECT_EQ(menuTexts(), (QStringList{"Undo Drag", "Redo (greyed)"}));
    // The drag goes on, and the undo takes back the whole of it.
    editor.moveTo(*from + QPoint(14, -14));
    // The drag ends back at (14, -14); the undo then takes back the press, both moves and the
    // release as one step.
    editor.release(*from + QPoint(14, -14));
    EXPECT_EQ(working(), beforeDrag);
    EXPECT_EQ(gridMismatch(beforeDrag), std::nullopt);
    EXPECT_EQ(menuTexts(), (QStringList{"Undo (greyed)", "Redo Drag"}));
    EXPECT_EQ(editor.takeErrors(), QStringList());
}

TEST_F(UndoTest, ALoadStartsANewHistory) {
    editor.scale({13, 1, 18, 30}, 200);
    editor.scale({13, 1, 18, 30}, 50);
    // Two Change dmg steps then one undo leave one step to undo and one to redo.
    editor.pressKey(Window::Main, QKeySequence("Ctrl+Z"));
    ASSERT_EQ(menuTexts(), (QStringList{"Undo Change dmg", "Redo Change dmg"}));

    // Loading the same file again still clears both sides of the history.
    editor.load(folder.path("00damage.dat"));
    EXPECT_EQ(menuTexts(), (QStringList{"Undo (greyed)", "Redo (greyed)"}));
    // With both items greyed the keys change nothing, so the working image stays equal to file.
    editor.pressKey(Window::Main, QKeySequence("Ctrl+Z"));
    editor.pressKey(Window::Viewer, QKeySequence("Ctrl+Y"));
    EXPECT_EQ(working(), file);
    EXPECT_EQ(editor.takeErrors(), QStringList());
}

TEST_F(UndoTest, KeepsTheLastThousandStepsAndDropsTheOldestFirst) {
    std::vector<DamageImage> images{working()};
    // 1001 steps, one more than the history keeps.
    for (int step = 0; step < 1001; ++step) {
        // Alternating 200 % and 50 % on one cell that scales exactly: each even entry of images
        // equals images[0] and each odd one equals images[1].
        editor.scale({13, 1, 13, 1}, step % 2 == 0 ? 200 : 50);
        images.push_back(working());
    }
    QAction* const undo = editor.gridMenuItems().front();
    // 1000 undos go from images[1001] back to images[1]; the step from images[0] was dropped, so
    // Undo greys there.
    for (int step = 0; step < 1000; ++step) {
        ASSERT_TRUE(undo->isEnabled()) << "after " << step << " undos";
        undo->trigger();
    }
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(working(), images[1]);  // the image after the first step, which is gone
    // As images[0] equals every even image, this shows the undos landed on an odd image, the one
    // after the first step.
    EXPECT_NE(working(), images[0]);
    EXPECT_EQ(gridMismatch(images[1]), std::nullopt);
}

TEST_F(UndoTest, TheGridsMenuNamesTheStepsAndGreysWhatCannotBeDone) {
    EXPECT_EQ(menuTexts(), (QStringList{"Undo (greyed)", "Redo (greyed)"}));
    DamageGrid& grid = *editor.form->dmgdat;
    // A right-click on row 2, column 12 of the grid's model, sent to the viewport as a context
    // menu event, must open the grid's menu.
    const QPoint cell = grid.visualRect(grid.model()->index(2, 12)).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, cell,
                                 grid.viewport()->mapToGlobal(cell));
    QApplication::sendEvent(grid.viewport(), &rightClick);
    EXPECT_TRUE(grid.contextMenu()->isVisible());
    grid.contextMenu()->hide();

    editor.scale({13, 1, 18, 30}, 200);
    EXPECT_EQ(menuTexts(), (QStringList{"Undo Change dmg", "Redo (greyed)"}));
    // The first item is Undo.
    editor.gridMenuItems().front()->trigger();
    EXPECT_EQ(menuTexts(), (QStringList{"Undo (greyed)", "Redo Change dmg"}));
    // A Reset of an image already as loaded changes no byte: no step, and the redo stays.
    editor.resetFromMainWindow();
    EXPECT_EQ(menuTexts(), (QStringList{"Undo (greyed)", "Redo Change dmg"}));
    editor.gridMenuItems().at(1)->trigger();  // Redo
    EXPECT_EQ(menuTexts(), (QStringList{"Undo Change dmg", "Redo (greyed)"}));
}

// The status line takes typing; the undo keys still undo the document's last step.
TEST_F(UndoTest, TheViewersStatusLineLeavesTheUndoKeysToTheViewer) {
    editor.scale({13, 1, 18, 30}, 200);
    // A line edit normally takes Ctrl+Z for its own undo; here the key must reach the document.
    editor.viewer->dispxy->setFocus();
    editor.pressKey(Window::Viewer, QKeySequence("Ctrl+Z"));
    // Focus stays on the status line, so the undo came without moving focus.
    ASSERT_EQ(editor.viewer->focusWidget(), editor.viewer->dispxy);
    EXPECT_EQ(working(), file);
}

}  // namespace
}  // namespace dmg::test
