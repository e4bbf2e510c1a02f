#pragma once

#include <gtest/gtest.h>

#include <QSize>
#include <QTest>

#include "ui/DamageGrid.h"

namespace dmg::test {

// The size the main window gives its grid.
inline constexpr QSize kMainWindowGridSize{601, 225};

// Shows the grid at size with its caption column 150 wide, as the main window does; true once
// the grid is on screen.
[[nodiscard]] inline bool showGrid(ui::DamageGrid& grid, QSize size = kMainWindowGridSize) {
    grid.resize(size);
    grid.setColWidth(0, 150);
    grid.show();
    return QTest::qWaitForWindowExposed(&grid);
}

// A grid of its own, shown at the main window's size.
class ShownGridTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(showGrid(grid)); }

    ui::DamageGrid grid;
};

}  // namespace dmg::test
