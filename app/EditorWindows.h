#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "hitbox/Thbox.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "ui/UserDialogs.h"

namespace dmg::app {

// The three windows of the editor. They live for the whole run; a side window that is closed
// is only hidden. Destroyed in reverse order, so the viewer goes before the grid it reads.
struct EditorWindows {
    std::unique_ptr<dmg::ui::TForm1> Form1;
    std::unique_ptr<dmg::ui::TForm2> Form2;
    std::unique_ptr<dmg::hitbox::Thbox> hbox;
};

// Creates the windows in start-up order, each creation guarded: the main window (its
// creation loads the captions from the current folder), then the aircraft list and the
// hit-box viewer, both hidden. Only the main window keeps the application running.
// Form1 is null when its creation failed.
EditorWindows createEditorWindows(dmg::DamageDocument& document, dmg::ui::UserDialogs& dialogs);

// Shows the main window, centred on the screen.
void showMainWindow(dmg::ui::TForm1& form1);

// Opens the files handed to the editor from outside, each as the load command loads a chosen
// file with every error in the standard error box: file (the command line's FILE), once the
// message loop runs, and every file dropped on the main window.
void openFilesFromOutside(dmg::ui::TForm1& form1, dmg::ui::UserDialogs& dialogs,
                          const std::optional<QString>& file);

}  // namespace dmg::app
