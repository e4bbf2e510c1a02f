/*
 * Checks that the caption parts of a DamageGrid (the column caption row, the row caption column
 * and the corner cell) draw their borders in the same colour as the line between data cells. SetUp
 * shows a 601 by 225 grid, widens column 0 to the caption width, grabs the data viewport and reads
 * the line colour there. Each parameter names a part, a function that finds that part's widget and
 * a pixel on its border. That pixel must match the colour, and a pixel four left and four up from
 * it must not.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QTest>

#include "tests/support/QtTestSupport.h"
#include "ui/CornerCell.h"
#include "ui/DamageGrid.h"

namespace dmg::test {
namespace {

using ui::CornerCell;
using ui::DamageGrid;

// kCaptionWidth is given to column 0 in SetUp and places the row-caption and corner pixels; the
// other two sizes are not set here, so they must match the grid's own.
constexpr int kColumnWidth = 80;
constexpr int kRowHeight = 20;
constexpr int kCaptionWidth = 150;

// Renders the widget into an image, so pixels can be read from it.
QImage imageOf(QWidget& widget) {
    return widget.grab().toImage();
}

// A pixel of the grid: which part of it, and where in that part.
struct LinePixel {
    const char* name;
    // Finds the widget to grab in the shown grid; one of the three finders below.
    QWidget* (*part)(DamageGrid&);
    // A pixel on a border line, in that widget's own coordinates.
    QPoint at;
};

// Makes failure messages name the parameter instead of dumping its bytes.
void PrintTo(const LinePixel& param, std::ostream* out) {
    *out << param.name;
}

QWidget* captionRow(DamageGrid& grid) {
    return grid.horizontalHeader()->viewport();
}
QWidget* captionColumn(DamageGrid& grid) {
    return grid.verticalHeader()->viewport();
}
QWidget* corner(DamageGrid& grid) {
    return grid.findChild<CornerCell*>();
}

class GridLinesTest : public ::testing::TestWithParam<LinePixel> {
  protected:
    void SetUp() override {
        // A fixed size keeps the layout, and so the sampled pixels, the same on each run.
        grid.resize(601, 225);
        grid.setColWidth(0, kCaptionWidth);
        grid.show();
        // Grabbing before the window is exposed could read unpainted pixels.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        // The data cells' own line: the right edge of cell (1, 1), half way down.
        const QImage cells = imageOf(*grid.viewport());
        // Worked example: kColumnWidth - 1 = 79 and kRowHeight / 2 = 10, the last pixel column of
        // the cell at mid height.
        dataLine = cells.pixelColor(kColumnWidth - 1, kRowHeight / 2);
        // If the line pixel matched the cell centre (40, 10), the grid draws no line, and every
        // later comparison would mean nothing.
        ASSERT_NE(dataLine, cells.pixelColor(kColumnWidth / 2, kRowHeight / 2))
            << "no grid line between the data cells to compare with";
    }
    DamageGrid grid;
    QColor dataLine;
};

TEST_P(GridLinesTest, CaptionCellsDrawTheDataCellsGridLine) {
    const LinePixel& param = GetParam();
    QWidget& part = *param.part(grid);
    const QImage image = imageOf(part);
    // Compared by name(), the #rrggbb string, so alpha is ignored and a failure prints readable
    // colours.
    EXPECT_EQ(image.pixelColor(param.at).name(), dataLine.name());
    // Inside the cell it is the button face, so the line shows against it.
    EXPECT_NE(image.pixelColor(param.at - QPoint(4, 4)).name(), dataLine.name());
}

// For each part, one entry checks the right edge at mid height and one checks the bottom edge at
// mid width; the lambda names each test after its entry.
INSTANTIATE_TEST_SUITE_P(
    Captions, GridLinesTest,
    ::testing::Values(
        LinePixel{"BetweenColumnCaptions", captionRow, {kColumnWidth - 1, kRowHeight / 2}},
        LinePixel{"BelowAColumnCaption", captionRow, {kColumnWidth / 2, kRowHeight - 1}},
        LinePixel{"BetweenRowCaptions", captionColumn, {kCaptionWidth / 2, kRowHeight - 1}},
        LinePixel{"RightOfARowCaption", captionColumn, {kCaptionWidth - 1, kRowHeight / 2}},
        LinePixel{"RightOfTheCorner", corner, {kCaptionWidth - 1, kRowHeight / 2}},
        LinePixel{"BelowTheCorner", corner, {kCaptionWidth / 2, kRowHeight - 1}}),
    [](const ::testing::TestParamInfo<LinePixel>& info) { return info.param.name; });

}  // namespace
}  // namespace dmg::test
