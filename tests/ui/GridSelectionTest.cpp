/*
 * Drives a DamageGrid's selection with mouse events and checks that it stays one rectangular
 * block. Presses outside the cells, at points past row 30 and column 22, must change neither the
 * highlighted block nor the grid's selection(). Three ways of emptying the selection model must
 * each leave the last block, and a new grid starts with cell (1, 1). In a full main window, after
 * a press outside, the percentage command must scale exactly the highlighted cells. highlighted()
 * reads what the view's selection model marks, which is checked apart from what the grid reports.
 */
#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <functional>
#include <memory>

#include "MainWindowFixture.h"
#include "ShownGrid.h"
#include "data/DamageDocument.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"
#include "ui/DamageGrid.h"
#include "ui/TForm1.h"

// Readable blocks in failure messages, beside the block's type, where the test framework's
// argument-dependent lookup finds them.
namespace dmg {
// Prints "columns 13-16, rows 2-4" for CellBlock{13, 2, 16, 4}, whose fields run left, top, right,
// bottom.
static void PrintTo(const CellBlock& block, std::ostream* out) {
    *out << "columns " << block.left << "-" << block.right << ", rows " << block.top << "-"
         << block.bottom;
}
}  // namespace dmg

namespace dmg::test {
namespace {

using dmg::CellBlock;
using dmg::Field;
using ui::DamageGrid;
using ui::TForm1;

// The cells the user sees highlighted, as one block; nullopt when none or not one block.
std::optional<CellBlock> highlighted(const DamageGrid& grid) {
    // Grows to the bounding box of every selected cell; the count then tells a full rectangle from
    // a scattered set.
    std::optional<CellBlock> block;
    int count = 0;
    // n runs over rows 1 to 30 and c over columns 1 to 22, one-based, while model indexes are
    // zero-based, hence the minus ones.
    for (int n = 1; n <= 30; ++n) {
        for (int c = 1; c <= 22; ++c) {
            if (!grid.selectionModel()->isSelected(grid.model()->index(n - 1, c - 1))) {
                continue;
            }
            ++count;
            if (!block) {
                // The first hit seeds a one-cell block, which the min/max below leave unchanged.
                block = CellBlock{c, n, c, n};
            }
            block = CellBlock{std::min(block->left, c), std::min(block->top, n),
                              std::max(block->right, c), std::max(block->bottom, n)};
        }
    }
    // Example: if only cells (2, 3) and (4, 5) are selected, the box is 3 by 3 = 9 cells but count
    // is 2, so the result is nullopt.
    if (!block || count != (block->right - block->left + 1) * (block->bottom - block->top + 1)) {
        return std::nullopt;
    }
    return block;
}

QPoint centreOf(const DamageGrid& grid, int column, int row) {
    // Centre of the cell's rectangle in viewport coordinates; column and row are one-based.
    return grid.visualRect(grid.model()->index(row - 1, column - 1)).center();
}

// Selects a block as the user does: a click on one corner, a shift-click on the other.
void selectByMouse(DamageGrid& grid, CellBlock block) {
    // The plain click selects the top-left cell, and the shift-click extends from it to the
    // bottom-right.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, block.left, block.top));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      centreOf(grid, block.right, block.bottom));
}

// A point of the viewport that no cell covers: below row 30, right of column 22, or both.
enum class Empty { BelowTheRows, RightOfTheColumns, BeyondBoth };

QPoint emptyPoint(const DamageGrid& grid, Empty where) {
    // Rectangle of the last cell, row 30 and column 22, as zero-based index (29, 21).
    const QRect last = grid.visualRect(grid.model()->index(29, 21));
    // 40 pixels below the last cell at column 2's x, and 40 right of it at row 3's y; the window
    // must be large enough to show both.
    const QPoint below(centreOf(grid, 2, 30).x(), last.bottom() + 40);
    const QPoint right(last.right() + 40, centreOf(grid, 2, 3).y());
    switch (where) {
        case Empty::BelowTheRows:
            return below;
        case Empty::RightOfTheColumns:
            return right;
        case Empty::BeyondBoth:
            // BeyondBoth combines the right point's x with the below point's y.
            break;
    }
    return {right.x(), below.y()};
}

void sendMove(QWidget& widget, QPoint to, Qt::MouseButtons buttons) {
    // Built by hand so it carries the held buttons, and the grid sees a drag rather than a hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget.mapToGlobal(QPointF(to)), Qt::NoButton,
                     buttons, Qt::NoModifier);
    // sendEvent delivers at once, so the move is handled before the release that follows.
    QCoreApplication::sendEvent(&widget, &move);
}

struct OutsideCase {
    const char* name;
    // Which empty point the mouse goes to.
    Empty where;
    Qt::KeyboardModifiers modifiers;
    // What the mouse does there, given the grid and the empty point.
    std::function<void(DamageGrid&, QPoint, Qt::KeyboardModifiers)> act;
};

void PrintTo(const OutsideCase& param, std::ostream* out) {
    *out << param.name;
}

void pressAndRelease(DamageGrid& grid, QPoint at, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, at);
}

void rightClick(DamageGrid& grid, QPoint at, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(grid.viewport(), Qt::RightButton, modifiers, at);
}

void doubleClick(DamageGrid& grid, QPoint at, Qt::KeyboardModifiers modifiers) {
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, modifiers, at);
}

// A drag that starts outside the cells and ends on one.
void dragIntoTheCells(DamageGrid& grid, QPoint at, Qt::KeyboardModifiers modifiers) {
    // The press lands on empty space, and the move and release land on column 5, row 8.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, modifiers, at);
    const QPoint cell = centreOf(grid, 5, 8);
    sendMove(*grid.viewport(), cell, Qt::LeftButton);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, modifiers, cell);
}

class GridPressOutsideTest : public ::testing::TestWithParam<OutsideCase> {
  protected:
    void SetUp() override {
        // Large enough to show empty space below row 30 and right of column 22.
        ASSERT_TRUE(showGrid(grid, {2200, 900}));
    }
    DamageGrid grid;
};

TEST_P(GridPressOutsideTest, KeepsTheHighlightedBlockAndTheCommandsBlock) {
    // Columns 13 to 16, rows 2 to 4: twelve cells.
    const CellBlock block{13, 2, 16, 4};
    selectByMouse(grid, block);
    // Checked first, so a later failure is due to the outside press and not to the selecting
    // clicks.
    ASSERT_EQ(highlighted(grid), block);

    const OutsideCase& param = GetParam();
    const QPoint empty = emptyPoint(grid, param.where);
    // The point must hit no cell, or the case would test an ordinary click.
    ASSERT_FALSE(grid.indexAt(empty).isValid());
    param.act(grid, empty, param.modifiers);

    EXPECT_EQ(highlighted(grid), block);
    // The grid's own selection() is checked apart from the view's highlight, since the two could
    // disagree.
    EXPECT_EQ(grid.selection(), block);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, GridPressOutsideTest,
    ::testing::Values(
        OutsideCase{"BelowTheRows", Empty::BelowTheRows, {}, pressAndRelease},
        OutsideCase{"RightOfTheColumns", Empty::RightOfTheColumns, {}, pressAndRelease},
        OutsideCase{"BeyondBoth", Empty::BeyondBoth, {}, pressAndRelease},
        OutsideCase{"ControlPress", Empty::BelowTheRows, Qt::ControlModifier, pressAndRelease},
        OutsideCase{"RightButton", Empty::BelowTheRows, {}, rightClick},
        OutsideCase{"DoubleClick", Empty::BelowTheRows, {}, doubleClick},
        OutsideCase{"DragIntoTheCells", Empty::BelowTheRows, {}, dragIntoTheCells}),
    [](const ::testing::TestParamInfo<OutsideCase>& info) { return info.param.name; });

struct EmptyingCase {
    const char* name;
    std::function<void(DamageGrid&)> act;
};

void PrintTo(const EmptyingCase& param, std::ostream* out) {
    *out << param.name;
}

// No fixture: each case builds its own grid.
class GridSelectionNeverEmptyTest : public ::testing::TestWithParam<EmptyingCase> {};

TEST_P(GridSelectionNeverEmptyTest, TheLastBlockStaysSelected) {
    DamageGrid grid;
    grid.resize(601, 225);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Columns 2 to 4, rows 3 to 5: nine cells.
    const CellBlock block{2, 3, 4, 5};
    selectByMouse(grid, block);

    // Each case empties the selection by another path: the view, the model's clear, or a deselect
    // of all that is selected.
    GetParam().act(grid);

    EXPECT_EQ(highlighted(grid), block);
    EXPECT_EQ(grid.selection(), block);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GridSelectionNeverEmptyTest,
    ::testing::Values(
        EmptyingCase{"ClearSelection", [](DamageGrid& grid) { grid.clearSelection(); }},
        EmptyingCase{"ModelClear", [](DamageGrid& grid) { grid.selectionModel()->clear(); }},
        EmptyingCase{"DeselectTheBlock",
                     [](DamageGrid& grid) {
                         // Deselects exactly what is selected, so the model ends up empty unless
                         // the grid restores the block.
                         grid.selectionModel()->select(grid.selectionModel()->selection(),
                                                       QItemSelectionModel::Deselect);
                     }}),
    [](const ::testing::TestParamInfo<EmptyingCase>& info) { return info.param.name; });

TEST(GridSelectionStartTest, TheFirstCellIsHighlightedFromTheStart) {
    DamageGrid grid;
    // Without show() or any input, cell (1, 1) is already selected.
    EXPECT_EQ(highlighted(grid), (CellBlock{1, 1, 1, 1}));
}

// Records 1 to 4 in use with distinct values in the four scaled columns.
dmg::DamageImage scalableImage() {
    dmg::DamageImage image;
    for (int n = 1; n <= 4; ++n) {
        dmg::DamageRecord record = image.record(n);
        record.setByte(Field::inUse, 1);
        // Values 10n, 20n, 30n and 40n: record 3 gets 30, 60, 90 and 120, so no two cells hold the
        // same value.
        record.setSingle(Field::col13, 10.0f * static_cast<float>(n));
        record.setSingle(Field::col14, 20.0f * static_cast<float>(n));
        record.setSingle(Field::col16, 30.0f * static_cast<float>(n));
        record.setSingle(Field::col18, 40.0f * static_cast<float>(n));
    }
    return image;
}

// Main window fixture with the block to select as its parameter.
class ChangeAfterAPressOutsideTest : public MainWindowFixture,
                                     public ::testing::WithParamInterface<CellBlock> {
  protected:
    void SetUp() override {
        createForm("rows\n", "columns\n");
        form->resize(1280, 900);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // The scripted open dialog answers with this file when viewdmg is clicked.
        dialogs.openPaths.push_back(writeFile("00damage.dat", scalableImage().bytes));
        QTest::mouseClick(form->viewdmg, Qt::LeftButton);
        // The load must give the working image the file's image before any scaling is checked.
        ASSERT_EQ(document.working(), scalableImage());
    }
};

TEST_P(ChangeAfterAPressOutsideTest, ScalesExactlyTheHighlightedBlock) {
    const CellBlock block = GetParam();
    DamageGrid& grid = *form->dmgdat;
    selectByMouse(grid, block);
    // The outside press between selecting and applying is the step under test.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, emptyPoint(grid, Empty::BelowTheRows));
    ASSERT_EQ(highlighted(grid), block);

    // 400 must mean four times, the factor the expectations below use.
    form->percbar->setValue(400);
    QTest::mouseClick(form->apply, Qt::LeftButton);

    EXPECT_TRUE(dialogs.errors.isEmpty());
    // Checks all sixteen scaled cells inside and outside the block, so cells scaled by mistake and
    // cells missed both show.
    for (int n = 1; n <= 4; ++n) {
        for (Field field : {Field::col13, Field::col14, Field::col16, Field::col18}) {
            // Maps the field to its one-based grid column, the numbering CellBlock uses.
            const int column = dmg::columnOf(field);
            const bool inBlock = n >= block.top && n <= block.bottom && column >= block.left &&
                                 column <= block.right;
            const float loaded = scalableImage().record(n).single(field);
            EXPECT_EQ(document.working().record(n).single(field), inBlock ? loaded * 4 : loaded)
                << "record " << n << " column " << column;
        }
    }
}

// A single cell, a two-column block from row 1 to row 3, and a three-column block from row 2 to
// row 4.
INSTANTIATE_TEST_SUITE_P(Blocks, ChangeAfterAPressOutsideTest,
                         ::testing::Values(CellBlock{13, 2, 13, 2}, CellBlock{13, 1, 14, 3},
                                           CellBlock{16, 2, 18, 4}));

}  // namespace
}  // namespace dmg::test
