/*
 * Tests DamageGrid in grid coordinates (column, row), where row 0 and column 0 hold the captions
 * and data cells run from (1, 1) to (22, 30). The captions live outside the model, while data cell
 * (c, n) is model index (n - 1, c - 1). The suites cover LoadCaptions with missing, short, surplus
 * and blank-laden header files, where each caption appears in the view, and sizes, selection and
 * editing flags. They also cover mouse and key handling on a shown grid, and how FillGrid formats
 * a DamageImage and stops at a signalling NaN.
 */
#include "ui/DamageGrid.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>
#include <optional>

#include "ShownGrid.h"
#include "data/Error.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"
#include "ui/CornerCell.h"
#include "widgets/ErrorGuard.h"

namespace dmg::test {
namespace {

using dmg::CellBlock;
using ui::CornerCell;
using ui::DamageGrid;
using widgets::runGuarded;

// Single-precision bits with every exponent bit set and only the lowest mantissa bit set, a NaN
// whose quiet bit is clear.
constexpr std::uint32_t kSignallingNaN = 0x7F800001;

// Both ends are included: numbered("R", 1, 3) gives R1, R2, R3.
QStringList numbered(const QString& stem, int from, int to) {
    QStringList texts;
    for (int i = from; i <= to; ++i) {
        texts << stem + QString::number(i);
    }
    return texts;
}

QStringList repeated(const QString& text, int count) {
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        texts << text;
    }
    return texts;
}

QByteArray linesOf(const QStringList& lines) {
    // Lines are joined with LF and end with one more LF, then encoded as UTF-8.
    return (lines.join('\n') + '\n').toUtf8();
}

// The captions as the grid shows them: the corner, records 1 to 30, field columns 1 to 22.
struct Captions {
    QString corner;
    QStringList records;
    QStringList fields;
};

Captions captionsOf(const DamageGrid& grid) {
    // The corner is cell (0, 0); record captions run down column 0 and field captions along row 0.
    Captions shown{grid.cell(0, 0), {}, {}};
    for (int n = 1; n <= 30; ++n) {
        shown.records << grid.cell(0, n);
    }
    for (int c = 1; c <= 22; ++c) {
        shown.fields << grid.cell(c, 0);
    }
    return shown;
}

void setEveryCaption(DamageGrid& grid, const QString& text) {
    // The row loop starts at 0 and covers the corner; the column loop starts at 1 so the corner is
    // not set twice.
    for (int row = 0; row < DamageGrid::kRows; ++row) {
        grid.setCell(0, row, text);
    }
    for (int column = 1; column < DamageGrid::kColumns; ++column) {
        grid.setCell(column, 0, text);
    }
}

// Only data cells are set; captions keep their text.
void setEveryDataCell(DamageGrid& grid, const QString& text) {
    for (int n = 1; n <= 30; ++n) {
        for (int c = 1; c <= 22; ++c) {
            grid.setCell(c, n, text);
        }
    }
}

// By the FillGrid expectations, these columns print as "%4d" integers and the others as "%10.2f"
// numbers.
bool isByteColumn(int column) {
    return column <= 3 || column == 15 || column == 17 || column == 20 || column == 22;
}

// The first line, "records", is meant for the corner, so R1 to R30 fall on rows 1 to 30.
const QByteArray kRowFile = linesOf(QStringList{"records"} + numbered("R", 1, 30));
const QByteArray kColumnFile = linesOf(QStringList{"corner"} + numbered("C", 1, 22));

struct CaptionCase {
    const char* name;
    // nullopt: no file is written, so the loader finds it missing.
    std::optional<QByteArray> rowFile;     // nullopt: the file is missing
    std::optional<QByteArray> columnFile;  //
    // Name of the file the error message must end with.
    const char* failingFile;               // nullptr: no error
    Captions expected;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const CaptionCase& param, std::ostream* out) {
    *out << param.name;
}

class LoadCaptionsTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(LoadCaptionsTest, FillsTheCaptionLinesOrKeepsThemOnError) {
    const CaptionCase& param = GetParam();
    dmg::test::TempFolder folder;
    if (param.rowFile) {
        folder.write("DM Row Headers.txt", param.rowFile->toStdString());
    }
    if (param.columnFile) {
        folder.write("DM Column Headers.txt", param.columnFile->toStdString());
    }
    DamageGrid grid;
    // Every caption starts as "old", so any caption left untouched by a failed or partial load
    // still shows.
    setEveryCaption(grid, "old");

    std::optional<std::string> error;
    try {
        // Only dmg::Error is caught; any other exception fails the test.
        grid.LoadCaptions(folder.path(""));
    } catch (const dmg::Error& e) {
        error = e.what();
    }

    if (param.failingFile) {
        // The message is "Cannot open file " followed by the folder with its trailing separator
        // and the file name.
        EXPECT_EQ(error, "Cannot open file " + folder.path("") + param.failingFile);
    } else {
        EXPECT_EQ(error, std::nullopt);
    }
    const Captions shown = captionsOf(grid);
    EXPECT_EQ(shown.corner, param.expected.corner);
    EXPECT_EQ(shown.records, param.expected.records);
    EXPECT_EQ(shown.fields, param.expected.fields);
}

// The cases show the row file is handled first: if it is missing, nothing changes, not even the
// field captions. Lines past 30 records or 22 fields are dropped, and short files blank the rest.
// Empty lines, CRLF ones included, are skipped, but lines of blanks are kept, and a last line
// without LF is still read.
INSTANTIATE_TEST_SUITE_P(
    CaptionFiles, LoadCaptionsTest,
    ::testing::Values(
        // The row file's first line lands in the shared corner and is wiped by the column file.
        CaptionCase{"BothFiles",
                    kRowFile,
                    kColumnFile,
                    nullptr,
                    {"corner", numbered("R", 1, 30), numbered("C", 1, 22)}},
        CaptionCase{"RowFileMissing",
                    std::nullopt,
                    kColumnFile,
                    "DM Row Headers.txt",
                    {"old", repeated("old", 30), repeated("old", 22)}},
        // Column 0 is already reloaded, so the corner shows the row file's first line.
        CaptionCase{"ColumnFileMissing",
                    kRowFile,
                    std::nullopt,
                    "DM Column Headers.txt",
                    {"records", numbered("R", 1, 30), repeated("old", 22)}},
        CaptionCase{"SurplusLinesDropped",
                    linesOf(QStringList{"records"} + numbered("R", 1, 32)),
                    linesOf(QStringList{"corner"} + numbered("C", 1, 25)),
                    nullptr,
                    {"corner", numbered("R", 1, 30), numbered("C", 1, 22)}},
        CaptionCase{"ShortFilesLeaveTheRestEmpty",
                    linesOf({"records", "R1", "R2"}),
                    linesOf(QStringList{"corner"} + numbered("C", 1, 9)),
                    nullptr,
                    {"corner", QStringList{"R1", "R2"} + repeated("", 28),
                     numbered("C", 1, 9) + repeated("", 13)}},
        CaptionCase{"EmptyColumnFileEmptiesTheCorner",
                    kRowFile,
                    QByteArray(),
                    nullptr,
                    {"", numbered("R", 1, 30), repeated("", 22)}},
        CaptionCase{
            "BlanksKeptEmptyLinesSkipped",
            QByteArray("records\r\n\r\n  R1\n\n   \nR3"),
            kColumnFile,
            nullptr,
            {"corner", QStringList{"  R1", "   ", "R3"} + repeated("", 27), numbered("C", 1, 22)}}),
    [](const ::testing::TestParamInfo<CaptionCase>& info) { return info.param.name; });

TEST(DamageGridCaptionsTest, TheViewShowsEachCaptionInItsPlace) {
    DamageGrid grid;
    grid.setCell(0, 0, "corner");
    grid.setCell(5, 0, "field 5");
    grid.setCell(0, 7, "record 7");
    const QAbstractItemModel& model = *grid.model();
    // Header section 4 is grid column 5 and section 6 is grid row 7, since the captions are not
    // model rows or columns.
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), "field 5");
    EXPECT_EQ(model.headerData(6, Qt::Vertical).toString(), "record 7");
    ASSERT_NE(grid.findChild<CornerCell*>(), nullptr);
    // The corner caption is shown by a CornerCell child widget, not by the model.
    EXPECT_EQ(grid.findChild<CornerCell*>()->text(), "corner");
}

TEST(DamageGridCellsTest, CellsNeverSetAreEmptyAndDataCellsAreModelItems) {
    DamageGrid grid;
    EXPECT_EQ(grid.cell(0, 0), "");
    // (22, 30) is the last cell of the grid.
    EXPECT_EQ(grid.cell(22, 30), "");
    grid.setCell(3, 4, "x");
    EXPECT_EQ(grid.cell(3, 4), "x");
    // Grid cell (3, 4) is model row 3, column 2.
    EXPECT_EQ(grid.model()->index(3, 2).data().toString(), "x");
    // 30 rows and 22 columns: caption row and column are not part of the model.
    EXPECT_EQ(grid.model()->rowCount(), 30);
    EXPECT_EQ(grid.model()->columnCount(), 22);
}

TEST(DamageGridShapeTest, SizesSelectionAndEditingAreTheGrids) {
    DamageGrid grid;
    for (int column = 0; column < DamageGrid::kColumns; ++column) {
        // kColumns includes caption column 0, which starts at the same 80 pixels as the data
        // columns.
        EXPECT_EQ(grid.colWidth(column), 80) << column;
    }
    for (int row = 0; row < 30; ++row) {
        EXPECT_EQ(grid.rowHeight(row), 20) << row;
    }
    EXPECT_EQ(grid.horizontalHeader()->height(), 20);
    grid.setColWidth(0, 150);
    EXPECT_EQ(grid.colWidth(0), 150);
    // Column 0's width is the width of the vertical header.
    EXPECT_EQ(grid.verticalHeader()->width(), 150);
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::ContiguousSelection);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // CellBlock reads as first column, first row, last column, last row; at the start, data cell
    // (1, 1) is selected.
    EXPECT_EQ(grid.selection(), (CellBlock{1, 1, 1, 1}));
}

class DamageGridMouseTest : public ShownGridTest {
  protected:
    QPoint centreOf(int column, int row) const {
        // Converts grid (column, row) to the model index and returns that cell's centre in
        // viewport coordinates.
        return grid.visualRect(grid.model()->index(row - 1, column - 1)).center();
    }
};

TEST_F(DamageGridMouseTest, AClickAndAShiftClickSelectOneBlockInGridCoordinates) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(2, 3));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(4, 5));
    // The click at (2, 3) is the anchor and the shift-click at (4, 5) is the far corner.
    EXPECT_EQ(grid.selection(), (CellBlock{2, 3, 4, 5}));
    // A control-click extends the block from its anchor; it never adds a second block.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(1, 1));
    EXPECT_EQ(grid.selectionModel()->selection().size(), 1);
    // The anchor (2, 3) stays, and the control-clicked (1, 1) becomes the other corner of the one
    // block.
    EXPECT_EQ(grid.selection(), (CellBlock{1, 1, 2, 3}));
}

TEST_F(DamageGridMouseTest, ClickingACaptionSelectsNothing) {
    // Selects (3, 2) first, so the header clicks below have a selection they must leave alone.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(3, 2));
    const QHeaderView& columns = *grid.horizontalHeader();
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(columns.sectionViewportPosition(4) + 10, 10));
    QTest::mouseClick(grid.verticalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(10, grid.verticalHeader()->sectionViewportPosition(4) + 10));
    EXPECT_EQ(grid.selection(), (CellBlock{3, 2, 3, 2}));
}

TEST_F(DamageGridMouseTest, DraggingTheCornersRightBorderSizesColumnZero) {
    CornerCell& corner = *grid.findChild<CornerCell*>();
    // Asserted first because the press position and the expected width both depend on this
    // starting width.
    ASSERT_EQ(corner.width(), 150);
    // x 148 is within two pixels of the corner's right edge at 149, so the press grabs the border.
    QTest::mousePress(&corner, Qt::LeftButton, {}, QPoint(148, 10));
    // A hand-built move event carries the held left button in its buttons state.
    QMouseEvent drag(QEvent::MouseMove, QPointF(199, 10), corner.mapToGlobal(QPointF(199, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&corner, &drag);
    QTest::mouseRelease(&corner, Qt::LeftButton, {}, QPoint(199, 10));
    // The new width 200 is one more than the pointer's final x of 199.
    EXPECT_EQ(grid.colWidth(0), 200);
    EXPECT_EQ(corner.width(), 200);
    // A press away from the border sizes nothing.
    QTest::mousePress(&corner, Qt::LeftButton, {}, QPoint(50, 10));
    // The press at x 50 did not grab the border, so this move must leave the width at 200.
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 10), corner.mapToGlobal(QPointF(90, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&corner, &move);
    EXPECT_EQ(grid.colWidth(0), 200);
}

TEST_F(DamageGridMouseTest, TabMovesFromCellToCell) {
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Tab);
    // From the default (1, 1), Tab moves to the next cell in the row, and focus stays in the grid.
    EXPECT_EQ(grid.selection(), (CellBlock{2, 1, 2, 1}));
    EXPECT_TRUE(grid.hasFocus());
}

TEST(FillGridTest, AZeroImageShowsZeroTextsInEveryDataCell) {
    DamageGrid grid;
    grid.FillGrid(dmg::DamageImage{});
    for (int n = 1; n <= 30; ++n) {
        for (int c = 1; c <= 22; ++c) {
            // Zero prints as "%4d" ("   0") in byte columns and as "%10.2f" ("      0.00")
            // elsewhere.
            EXPECT_EQ(grid.cell(c, n), isByteColumn(c) ? "   0" : "      0.00") << c << "," << n;
        }
    }
}

TEST(FillGridTest, RowNShowsRecordNAndBytesAreUnsigned) {
    dmg::DamageImage image;
    for (int n = 1; n <= 30; ++n) {
        dmg::DamageRecord record = image.record(n);
        // For n = 30 this is 255, the largest byte, which must show as " 255" rather than a
        // negative number.
        record.setByte(dmg::Field::col3, static_cast<std::uint8_t>(225 + n));
        record.setSingle(dmg::Field::col13, static_cast<float>(n) + 0.25f);
        record.setSingle(dmg::Field::pointZ, -static_cast<float>(n));
    }
    DamageGrid grid;
    grid.FillGrid(image);
    for (int n = 1; n <= 30; ++n) {
        EXPECT_EQ(grid.cell(3, n), QString::asprintf("%4d", 225 + n)) << n;
        EXPECT_EQ(grid.cell(13, n), QString::asprintf("%10.2f", n + 0.25)) << n;
        // pointZ shows in grid column 12; n = 5 gives "     -5.00".
        EXPECT_EQ(grid.cell(12, n), QString::asprintf("%10.2f", -1.0 * n)) << n;
    }
    EXPECT_EQ(grid.cell(3, 30), " 255");
}

TEST(FillGridTest, LeavesTheCaptionsAlone) {
    DamageGrid grid;
    setEveryCaption(grid, "caption");
    grid.FillGrid(dmg::DamageImage{});
    const Captions shown = captionsOf(grid);
    EXPECT_EQ(shown.corner, "caption");
    EXPECT_EQ(shown.records, repeated("caption", 30));
    EXPECT_EQ(shown.fields, repeated("caption", 22));
}

TEST(FillGridTest, StopsAtASignallingNaNKeepingTheCellsBeforeIt) {
    dmg::DamageImage image;
    // Only record 5 holds the NaN; the expected cells place corner1X in column 4.
    image.record(5).setSingleBits(dmg::Field::corner1X, kSignallingNaN);
    DamageGrid grid;
    setEveryDataCell(grid, "old");
    ScriptedDialogs dialogs;

    // runGuarded catches the error FillGrid raises and reports it through dialogs.errors.
    runGuarded(dialogs, [&] { grid.FillGrid(image); });

    EXPECT_EQ(dialogs.errors, QStringList{"Invalid floating point operation."});
    for (int n = 1; n <= 30; ++n) {
        for (int c = 1; c <= 22; ++c) {
            // Rows 1 to 4 are filled whole, and row 5 up to column 3; the NaN cell and every cell
            // after it keep "old".
            const bool filled = n < 5 || (n == 5 && c < 4);
            EXPECT_EQ(grid.cell(c, n) == "old", !filled) << c << "," << n;
        }
    }
    // Row 5's earlier cells got real text, so the fill stops at the NaN cell instead of skipping
    // the whole record.
    EXPECT_EQ(grid.cell(3, 5), "   0");
}

}  // namespace
}  // namespace dmg::test
