#pragma once

#include <QIcon>

namespace dmg::app {

// The editor as the desktop knows it: the desktop entry's name, which Wayland takes as every
// window's app id, and the project's icon on every window. Needs the application object.
void nameTheApplication();

// The project's icon in every size built into the editor; the desktop theme's "dmgedit" where
// the build drew none.
QIcon projectIcon();

}  // namespace dmg::app
