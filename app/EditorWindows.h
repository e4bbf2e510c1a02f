#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "MainWindowGridLink.h"
#include "hitbox/Thbox.h"
#include "ui/TForm1.h"
#include "ui/TForm2.h"
#include "widgets/UserDialogs.h"

namespace dmg::app {

// The three windows of the editor. They live for the whole run; a side window that is closed
// is only hidden. Destroyed in reverse order, so the viewer goes before the grid it reads and
// the editing layer it edits through.
struct EditorWindows {
    std::unique_ptr<dmg::ui::TForm1> Form1;
    std::unique_ptr<dmg::ui::TForm2> Form2;
    std::unique_ptr<MainWindowGridLink> gridLink;
    std::unique_ptr<dmg::hitbox::Thbox> hbox;
};

// The main window, its creation guarded: its creation loads the captions from the current
// folder. Form1 is null when its creation failed.
EditorWindows createMainWindow(dmg::DamageDocument& document, dmg::widgets::UserDialogs& dialogs);

// The aircraft list, then the hit-box viewer, both hidden, each creation guarded, beside a
// main window that exists; the viewer edits through the main window's editing layer. Only the
// main window keeps the application running.
void createSideWindows(EditorWindows& windows, dmg::widgets::UserDialogs& dialogs);

// The three windows in their order of creation, none shown.
EditorWindows createEditorWindows(dmg::DamageDocument& document,
                                  dmg::widgets::UserDialogs& dialogs);

// Shows the main window, centred on the screen.
void showMainWindow(dmg::ui::TForm1& form1);

// The editor's start-up: the main window is created and shown, then the side windows are
// created, hidden. No user sees a hidden window being built, so the main window goes to the
// screen first; the side windows exist before the message loop takes the first input.
EditorWindows startEditorWindows(dmg::DamageDocument& document, dmg::widgets::UserDialogs& dialogs);

// Opens the files handed to the editor from outside, each as the load command loads a chosen
// file with every error in the standard error box: file (the command line's FILE), once the
// message loop runs, and every file dropped on the main window, where a glTF scene is imported
// into the working image instead (TForm1::openDroppedFile).
void openFilesFromOutside(dmg::ui::TForm1& form1, dmg::widgets::UserDialogs& dialogs,
                          const std::optional<QString>& file);

// Shows the meshes handed to the viewer from outside under its boxes, each with every error in
// the standard error box: mesh (the command line's --underlay), once the message loop runs, and
// every file dropped on the viewer, placed by its format's rule at scale 1.
void openUnderlaysFromOutside(dmg::hitbox::Thbox& hbox, dmg::widgets::UserDialogs& dialogs,
                              const std::optional<dmg::hitbox::UnderlayRequest>& mesh);

}  // namespace dmg::app
