#pragma once

#include <functional>
#include <string>

#include "UserDialogs.h"

namespace dmg::widgets {

// The text of the standard error box: the message, and a full stop after it when its last
// character has a higher character code than "." (so "File not found" gets one, a message
// ending in "." or " " does not).
std::string errorBoxText(const std::string& message);

// Runs one event handler or one window creation. An error escaping it ends it there, keeping
// what its earlier steps did, and is shown in the standard error box; the application goes on.
void runGuarded(UserDialogs& dialogs, const std::function<void()>& handler);

// The same for one of a window's handlers.
template <typename Window>
void runGuarded(UserDialogs& dialogs, Window* window, void (Window::*handler)()) {
    runGuarded(dialogs, [window, handler] { (window->*handler)(); });
}

}  // namespace dmg::widgets
