#pragma once

class QWidget;

namespace dmg::widgets {

// Moves the window so that its frame stands in the middle of the primary screen's free area.
void placeInTheMiddleOfTheScreen(QWidget& window);

// Makes mainWindow the transient parent of window (a side window or a box), so that the window
// system stacks and places it with the main window; nothing else changes, its place on the
// screen included. Both get their native windows now.
void keepWithWindow(QWidget& window, QWidget& mainWindow);

}  // namespace dmg::widgets
