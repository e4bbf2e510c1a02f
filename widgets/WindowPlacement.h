#pragma once

class QWidget;

namespace dmg::widgets {

// Moves the window so that its frame stands in the middle of the primary screen's free area.
void placeInTheMiddleOfTheScreen(QWidget& window);

}  // namespace dmg::widgets
