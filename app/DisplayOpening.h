#pragma once

#include <QApplication>
#include <memory>

namespace dmg::app {

// Makes the application object, which opens the display. Where no display can be opened (no
// window system, a missing platform plugin) Qt would abort; the editor then prints one line,
// "dmgedit: cannot open a display: " and the reason, and ends with status 1. Qt's messages of the
// opening are held back and, once the display is open, passed on as they came.
std::unique_ptr<QApplication> openDisplayOrExit(int& argc, char** argv);

}  // namespace dmg::app
