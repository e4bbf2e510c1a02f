/*
 * Tests the Thbox hit-box viewer through ViewerFixture. The tests cover its creation and first
 * pictures, its control layout, the status line on mouse moves, and picking and dragging corners
 * with the grid refilled on release. They also cover reset, opening the view menu by mouse and
 * keyboard, and the error dialogs raised when a picture or a mouse conversion fails. The tests
 * rely on record 4 having its first corner at (1, 1, 7), which at the starting zoom of 14 pixels a
 * unit lands on pixel (264, 186).
 */
#include "hitbox/Thbox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <initializer_list>
#include <memory>
#include <string>

#include "PictureSupport.h"
#include "ViewerFixture.h"
#include "data/DamageDocument.h"
#include "hitbox/HitBoxDrawing.h"
#include "tests/support/QtTestSupport.h"

namespace dmg::test {
namespace {

using dmg::Field;
using hitbox::CornerKind;
using hitbox::HitBoxView;
using hitbox::Thbox;

constexpr std::uint32_t kQuietNaN = 0x7FC00000;

class ViewerTest : public ViewerFixture {
  protected:
    void SetUp() override { createViewer({1, 1, 7}); }

    // A move carries the held buttons given. A press holds its own button, and a release holds
    // none.
    void Move(int x, int y, Qt::MouseButtons held = Qt::NoButton) {
        Send(QEvent::MouseMove, {x, y}, Qt::NoButton, held);
    }
    void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        Send(QEvent::MouseButtonPress, {x, y}, button, button);
    }
    void Release(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        Send(QEvent::MouseButtonRelease, {x, y}, button, Qt::NoButton);
    }

    QString afind() const { return viewer->afind->text(); }
    QString dispxy() const { return viewer->dispxy->text(); }
};

TEST_F(ViewerTest, CreationSetsTheSliderToTheZoomValueAndDraws) {
    EXPECT_EQ(state().zoomValue, 35);
    EXPECT_EQ(viewer->scale->value(), 35);
    // Zoom 35 gives the 14 pixels a unit that the drawing tests use.
    EXPECT_EQ(state().unitPixels, 14);
    // One picture from scaleChange, run by the slider's move from 1 to 35, one from FormCreate.
    EXPECT_EQ(viewer->picturesDrawn(), 2);
    EXPECT_EQ(viewer->picture().size(), QSize(500, 500));
    EXPECT_EQ(PixelAt(viewer->picture(), 12, 5), hitbox::kYellow);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(ViewerTest, CreationEndsAtTheFirstFailedPicture) {
    // Record 9 is made in-use with a NaN corner before a second viewer is built on the same image.
    working().record(9).setByte(Field::inUse, 1);
    working().record(9).setSingleBits(Field::corner1X, kQuietNaN);
    Thbox failing(editor, views, dialogs);
    // The dialog text is drawPicture's error message with a full stop added.
    EXPECT_EQ(dialogs.errors, QStringList{"Invalid floating point operation."});
    EXPECT_EQ(failing.picturesDrawn(), 1);
    // The slider still reaches 35 although its picture failed.
    EXPECT_EQ(failing.scale->value(), 35);
}

TEST_F(ViewerTest, ControlsAsDesigned) {
    EXPECT_EQ(viewer->windowTitle(), "Hit Boxes");
    EXPECT_EQ(viewer->size(), QSize(500, 500));
    EXPECT_EQ(viewer->dispxy->geometry(), QRect(16, 32, 297, 21));
    EXPECT_EQ(viewer->drawit->geometry(), QRect(328, 8, 129, 25));
    EXPECT_EQ(viewer->drawit->text(), "Draw!");
    EXPECT_EQ(viewer->scale->geometry(), QRect(16, 8, 297, 17));
    EXPECT_EQ(viewer->scale->minimum(), 1);
    EXPECT_EQ(viewer->scale->maximum(), 150);
    EXPECT_EQ(viewer->scale->tickInterval(), 1);
    EXPECT_EQ(viewer->scale->tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(viewer->afind->pos(), QPoint(336, 48));
    EXPECT_EQ(afind(), "not editing");
    QStringList items;
    for (const QAction* action : viewer->viewmenu->actions()) {
        items << action->text();
    }
    EXPECT_EQ(items, (QStringList{"Top", "Right side", "Back side", "Reset", "Underlay\u2026",
                                  "No underlay"}));
}

struct StatusCase {
    const char* name;
    int x;
    int y;
    const char* text;
};

class StatusLineTest : public ViewerTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusLineTest, MoveShowsModelAndPixelCoordinates) {
    const int drawn = viewer->picturesDrawn();
    Move(GetParam().x, GetParam().y);
    // With origin (250, 200) and 14 pixels a unit, (300, 150) gives 50 / 14 = 3.57 on both axes,
    // and (-14, 700) gives -264 / 14 = -18.86 and -500 / 14 = -35.71. Within reach of a corner,
    // "Found :Row n" is added.
    EXPECT_EQ(dispxy(), GetParam().text);
    EXPECT_EQ(viewer->picturesDrawn(), drawn);  // without an edit a move does not draw
}

INSTANTIATE_TEST_SUITE_P(
    Moves, StatusLineTest,
    ::testing::Values(
        StatusCase{"RightAndUp", 300, 150, " X : 3.57 Y : 3.57 rx: 300  ry: 150"},
        StatusCase{"LeftAndDown", 200, 250, " X :-3.57 Y :-3.57 rx: 200  ry: 250"},
        StatusCase{"OnACorner", 264, 186, " X : 1.00 Y : 1.00 rx: 264  ry: 186 Found :Row 4"},
        StatusCase{"OutsideTheClient", -14, 700, " X :-18.86 Y :-35.71 rx: -14  ry: 700"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PressCase {
    int column;
    bool picks;
};

class PressTest : public ViewerTest, public ::testing::WithParamInterface<PressCase> {};

// The corner lies at column 264, and a tenth of a unit is 1.4 pixels. So presses one pixel off
// pick the corner, and two pixels off do not.
TEST_P(PressTest, PressWithinATenthOfAUnitPicksTheCorner) {
    const int drawn = viewer->picturesDrawn();
    Press(GetParam().column, 186);
    EXPECT_EQ(state().editRecord, GetParam().picks ? 4 : -1);
    EXPECT_EQ(afind(), GetParam().picks ? "Editing...Row 4" : "not editing");
    EXPECT_EQ(viewer->picturesDrawn(), drawn + 1);  // drawn whether or not it picked
}

INSTANTIATE_TEST_SUITE_P(Columns, PressTest,
                         ::testing::Values(PressCase{262, false}, PressCase{263, true},
                                           PressCase{264, true}, PressCase{265, true},
                                           PressCase{266, false}),
                         [](const auto& info) {
                             return "Column" + std::to_string(info.param.column);
                         });

TEST_F(ViewerTest, HigherRecordWins) {
    // Record 6's second corner (1, 1) coincides with record 4's first corner.
    PutRecord(working(), 6, {-5, -5, 0}, {1, 1, 0}, kFarPoint);
    Press(264, 186);
    EXPECT_EQ(state().editRecord, 6);
    EXPECT_EQ(state().editKind, CornerKind::SecondCorner);
    EXPECT_EQ(afind(), "Editing...Row 6");
}

TEST_F(ViewerTest, FirstCornerBeatsACoincidingPoint) {
    // The point moves onto the first corner, yet the first corner is chosen.
    working().record(4).setSingle(Field::pointX, 1);
    working().record(4).setSingle(Field::pointY, 1);
    Press(264, 186);
    EXPECT_EQ(state().editRecord, 4);
    EXPECT_EQ(state().editKind, CornerKind::FirstCorner);
}

TEST_F(ViewerTest, RecordNotInUseIsNeverPicked) {
    // With in-use 2, neither the press nor the drag finds the record, and the status line has no
    // Found part.
    working().record(4).setByte(Field::inUse, 2);
    Press(264, 186);
    Move(264, 186, Qt::LeftButton);
    EXPECT_EQ(state().editRecord, -1);
    EXPECT_EQ(afind(), "not editing");
    EXPECT_EQ(dispxy(), " X : 1.00 Y : 1.00 rx: 264  ry: 186");
}

TEST_F(ViewerTest, DragWritesBothFieldsAndTheGridFollowsOnRelease) {
    grid.FillGrid(working());
    Press(264, 186);
    // A drag of 14 pixels right and up is one unit each way, moving the corner to (2, 2). Top view
    // leaves Z at 7.
    Move(278, 172, Qt::LeftButton);

    EXPECT_EQ(Single(4, Field::corner1X), 2.0f);
    EXPECT_EQ(Single(4, Field::corner1Y), 2.0f);
    EXPECT_EQ(Single(4, Field::corner1Z), 7.0f);
    // The pick test ran before the corner moved: nothing was within reach of (2, 2) yet.
    EXPECT_EQ(dispxy(), " X : 2.00 Y : 2.00 rx: 278  ry: 172");
    EXPECT_EQ(PixelAt(viewer->picture(), 278, 172), kRecord4Green);
    EXPECT_NE(PixelAt(viewer->picture(), 262, 186), kRecord4Green);  // the old circle is gone
    // The grid still shows the old value until the release.
    EXPECT_EQ(grid.cell(4, 4), "      1.00");

    Release(278, 172);
    EXPECT_EQ(grid.cell(4, 4), "      2.00");
    EXPECT_EQ(grid.cell(5, 4), "      2.00");
    EXPECT_EQ(state().editRecord, -1);
    EXPECT_EQ(state().editKind, CornerKind::None);
    EXPECT_EQ(afind(), "NOT Editing...");
}

TEST_F(ViewerTest, WhileEditingTheStatusLineNamesWhatIsUnderTheMouse) {
    // Record 6's first corner sits at (3, 3), where the drag ends.
    PutRecord(working(), 6, {3, 3, 0}, {-5, -5, 0}, kFarPoint);
    Press(264, 186);
    Move(292, 158, Qt::LeftButton);
    // The status names record 6 under the mouse while record 4 stays the one edited; record 6 is
    // not moved.
    EXPECT_EQ(dispxy(), " X : 3.00 Y : 3.00 rx: 292  ry: 158 Found :Row 6");
    EXPECT_EQ(state().editRecord, 4);
    EXPECT_EQ(Single(4, Field::corner1X), 3.0f);
    EXPECT_EQ(Single(6, Field::corner1X), 3.0f);
    EXPECT_EQ(Single(6, Field::corner2X), -5.0f);
}

TEST_F(ViewerTest, RightSideDragWritesYAndZOnly) {
    // The right side view maps the screen's x to Y and its y to Z. The corner (Y 1, Z 1) is at
    // (264, 186), and the drag adds one unit to each while X keeps 5.
    viewer->rightv->trigger();
    PutRecord(working(), 4, {5, 1, 1}, {3, -1, 0}, kFarPoint);
    Press(264, 186);
    Move(278, 172, Qt::LeftButton);
    EXPECT_EQ(Single(4, Field::corner1X), 5.0f);
    EXPECT_EQ(Single(4, Field::corner1Y), 2.0f);
    EXPECT_EQ(Single(4, Field::corner1Z), 2.0f);
}

// The release refills the grid even with no edit, but it draws no picture.
TEST_F(ViewerTest, ReleaseWithoutAnEditRefillsTheGridWithoutDrawing) {
    grid.setCell(4, 4, "stale");
    const int drawn = viewer->picturesDrawn();
    Release(10, 10);
    EXPECT_EQ(grid.cell(4, 4), "      1.00");
    EXPECT_EQ(afind(), "NOT Editing...");
    EXPECT_EQ(viewer->picturesDrawn(), drawn);
}

TEST_F(ViewerTest, ResetRestoresTheImageAndKeepsViewZoomAndEdit) {
    document.KeepLoaded();
    viewer->backv->trigger();
    viewer->scale->setValue(50);
    ASSERT_EQ(state().unitPixels, 10);
    // In back side view at 10 pixels a unit, X 3 and Z 0 lie at (250 + 30, 200). The drag of 10
    // right and 10 up gives X 4.
    Press(280, 200);  // the second corner, X 3 and Z 0, at 10 pixels a unit
    ASSERT_EQ(state().editRecord, 4);
    Move(290, 190, Qt::LeftButton);
    ASSERT_EQ(Single(4, Field::corner2X), 4.0f);
    grid.setCell(7, 4, "stale");

    viewer->Reset1->trigger();
    // Reset brings back the loaded image and refills the grid, but keeps the view, zoom and edit.
    EXPECT_EQ(working(), document.loaded());
    EXPECT_EQ(grid.cell(7, 4), "      3.00");
    EXPECT_EQ(state().currentView, HitBoxView::BackSide);
    EXPECT_EQ(state().zoomValue, 50);
    EXPECT_EQ(state().editRecord, 4);
    EXPECT_EQ(state().editKind, CornerKind::SecondCorner);
}

TEST_F(ViewerTest, RightClickEndsTheEditBeforeTheMenuOpens) {
    // The right press picks the corner like a left one. The menu waits for the release, which ends
    // the edit first.
    Press(264, 186, Qt::RightButton);
    EXPECT_EQ(state().editRecord, 4);
    EXPECT_FALSE(viewer->viewmenu->isVisible());
    Release(264, 186, Qt::RightButton);
    EXPECT_EQ(state().editRecord, -1);
    EXPECT_TRUE(viewer->viewmenu->isVisible());
    viewer->viewmenu->hide();
}

// What reaches a control of the viewer from the keyboard, and whether it opens the view menu.
struct KeyboardMenuCase {
    const char* name;
    QEvent::Type type;  // a key press, or the window system's context menu request
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool opens;
};

// Names each case after its field in gtest's output.
void PrintTo(const KeyboardMenuCase& param, std::ostream* out) {
    *out << param.name;
}

class ViewerKeyboardMenuTest : public ViewerTest,
                               public ::testing::WithParamInterface<KeyboardMenuCase> {
  protected:
    // Counts visible top-level menus other than the view menu, such as a control's own context
    // menu.
    static int otherMenusShown(const QMenu* viewMenu) {
        int shown = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            shown += qobject_cast<QMenu*>(window) && window != viewMenu && window->isVisible();
        }
        return shown;
    }
};

TEST_P(ViewerKeyboardMenuTest, OpensTheViewMenuNotTheStatusLinesOwn) {
    const KeyboardMenuCase& param = GetParam();
    viewer->show();
    for (QWidget* control : std::initializer_list<QWidget*>{viewer->dispxy, viewer->drawit,
                                                            viewer->scale, viewer.get()}) {
        if (param.type == QEvent::ContextMenu) {
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                      control->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(control, &request);
        } else {
            QKeyEvent press(QEvent::KeyPress, param.key, param.modifiers);
            QApplication::sendEvent(control, &press);
        }
        EXPECT_EQ(viewer->viewmenu->isVisible(), param.opens) << control->metaObject()->className();
        EXPECT_EQ(otherMenusShown(viewer->viewmenu), 0) << control->metaObject()->className();
        viewer->viewmenu->hide();
    }
}

// Only the Menu key, Shift+F10 and the window system's request open the menu; F10 alone and
// Ctrl+F10 do not.
INSTANTIATE_TEST_SUITE_P(
    Keys, ViewerKeyboardMenuTest,
    ::testing::Values(
        KeyboardMenuCase{"MenuKey", QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier, true},
        KeyboardMenuCase{"ShiftF10", QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier, true},
        KeyboardMenuCase{"WindowSystemsRequest", QEvent::ContextMenu, Qt::Key_unknown,
                         Qt::NoModifier, true},
        KeyboardMenuCase{"F10Alone", QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier, false},
        KeyboardMenuCase{"CtrlF10", QEvent::KeyPress, Qt::Key_F10, Qt::ControlModifier, false}),
    [](const ::testing::TestParamInfo<KeyboardMenuCase>& info) { return info.param.name; });

TEST_F(ViewerTest, TheMenuKeyTwiceOpensOneMenuWhoseItemsTheKeysChoose) {
    viewer->show();
    // The key press and the context menu request it may also bring must still leave a single menu
    // open.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
    QApplication::sendEvent(viewer->dispxy, &press);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(2, 2),
                              viewer->dispxy->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(viewer->dispxy, &request);
    ASSERT_TRUE(viewer->viewmenu->isVisible());
    // With no item active, the first Down reaches Top and the second reaches Right side, which
    // Return chooses.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
        QKeyEvent choose(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(viewer->viewmenu, &choose);
    }
    EXPECT_FALSE(viewer->viewmenu->isVisible());
    EXPECT_EQ(state().currentView, HitBoxView::RightSide);
}

TEST_F(ViewerTest, TooLowAClientFailsTheConversionsButTheReleaseEndsTheEdit) {
    Press(264, 186);
    viewer->resize(500, 20);
    // After the resize to 20 pixels high, the picture fails and the scale becomes unusable.
    viewer->drawit->click();
    EXPECT_EQ(dialogs.errors, QStringList{"Division by zero."});
    const QString status = dispxy();

    // The move and the press each fail their conversion with an error of their own. Neither
    // changes the status line or the corner.
    Move(100, 10, Qt::LeftButton);
    Press(100, 10);
    EXPECT_EQ(dialogs.errors, (QStringList{"Division by zero.", "Floating point division by zero.",
                                           "Floating point division by zero."}));
    EXPECT_EQ(dispxy(), status);
    EXPECT_EQ(Single(4, Field::corner1X), 1.0f);

    // The release still ends the edit.
    Release(100, 10);
    EXPECT_EQ(state().editRecord, -1);
    EXPECT_EQ(afind(), "NOT Editing...");
}

TEST_F(ViewerTest, NaNInUseStopsMovesAndPressesBeforeTheyAct) {
    // The pick test and the status line read record 7 as an in-use record, and its NaN corner
    // fails them.
    PutRecord(working(), 7, {1, 1, 0}, {2, 2, 0}, kFarPoint);
    working().record(7).setSingleBits(Field::corner1X, kQuietNaN);
    const int drawn = viewer->picturesDrawn();
    Move(300, 150);
    Press(264, 186);
    EXPECT_EQ(dialogs.errors, (QStringList{"Invalid floating point operation.",
                                           "Invalid floating point operation."}));
    EXPECT_EQ(dispxy(), "");
    EXPECT_EQ(state().editRecord, -1);
    // Both handlers stop before drawing.
    EXPECT_EQ(viewer->picturesDrawn(), drawn);
}

TEST_F(ViewerTest, FailedPictureKeepsWhatTheHandlerDidBefore) {
    // Record 9 cannot be drawn, yet the pick test never reads its bad field.
    PutRecord(working(), 9, {5, 5, 0}, {6, 6, 0}, kFarPoint);
    working().record(9).setSingleBits(Field::corner2Y, kQuietNaN);
    // The press picks record 4 before its picture fails on record 9, and the drag writes the
    // corner before its picture fails: one error per picture.
    Press(264, 186);
    EXPECT_EQ(state().editRecord, 4);
    EXPECT_EQ(afind(), "Editing...Row 4");
    Move(278, 172, Qt::LeftButton);
    EXPECT_EQ(Single(4, Field::corner1X), 2.0f);
    EXPECT_EQ(dispxy(), " X : 2.00 Y : 2.00 rx: 278  ry: 172");
    EXPECT_EQ(dialogs.errors, (QStringList{"Invalid floating point operation.",
                                           "Invalid floating point operation."}));
}

TEST_F(ViewerTest, ShownWindowDrawsOnShowingAndOnResize) {
    const int drawn = viewer->picturesDrawn();
    viewer->showAndDraw();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_GT(viewer->picturesDrawn(), drawn);
    // At width 510 the redrawn grid starts at column 3, as in the drawing tests.
    viewer->resize(510, 500);
    QApplication::processEvents();
    EXPECT_EQ(viewer->picture().size(), QSize(510, 500));
    EXPECT_EQ(PixelAt(viewer->picture(), 3, 5), hitbox::kYellow);
    viewer->hide();
}

}  // namespace
}  // namespace dmg::test
