/*
 * Builds the editor's three windows and connects them, then routes files from the command line and
 * from drops into them. createMainWindow makes the main window alone; createSideWindows needs it,
 * because the aircraft list is handed to it and the viewer edits through a grid link that holds
 * it. startEditorWindows shows the main window before building the side windows. The open
 * functions wrap each load in runGuarded and defer command-line requests with zero-delay timers,
 * so they run only once the message loop does.
 */
#include "EditorWindows.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "FileDrop.h"
#include "widgets/ErrorGuard.h"
#include "widgets/WindowPlacement.h"

using dmg::hitbox::Thbox;
using dmg::ui::TForm1;
using dmg::ui::TForm2;
using dmg::widgets::placeInTheMiddleOfTheScreen;
using dmg::widgets::runGuarded;
using dmg::widgets::UserDialogs;

namespace dmg::app {

namespace {

// Closing a side window only hides it and must not keep the application alive. The window
// system keeps it with the main window, on Wayland as on X.
void makeSideWindow(QWidget& window, QWidget& mainWindow) {
    window.setAttribute(Qt::WA_QuitOnClose, false);
    dmg::widgets::keepWithWindow(window, mainWindow);
}

}  // namespace

EditorWindows createMainWindow(dmg::DamageDocument& document, UserDialogs& dialogs) {
    EditorWindows windows;
    // Form1 is assigned only after TForm1's constructor returns, so a throw leaves it null, which
    // the callers test.
    runGuarded(dialogs, [&] { windows.Form1 = std::make_unique<TForm1>(document, dialogs); });
    return windows;
}

void createSideWindows(EditorWindows& windows, UserDialogs& dialogs) {
    runGuarded(dialogs, [&] {
        windows.Form2 = std::make_unique<TForm2>();
        makeSideWindow(*windows.Form2, *windows.Form1);
        windows.Form1->setAircraftList(windows.Form2.get());
    });
    // A block of its own, so a failed aircraft list does not stop the viewer from being built.
    runGuarded(dialogs, [&] {
        // The link must exist before the viewer, which is given a reference to it; the struct's
        // member order then destroys the viewer first.
        windows.gridLink = std::make_unique<MainWindowGridLink>(*windows.Form1);
        auto viewer = std::make_unique<Thbox>(windows.Form1->editor(), *windows.gridLink, dialogs);
        // The raw pointer is taken before the move empties viewer; the lambdas below keep it while
        // windows owns the viewer.
        Thbox* hbox = viewer.get();
        windows.hbox = std::move(viewer);
        makeSideWindow(*windows.hbox, *windows.Form1);
        windows.Form1->setHitBoxViewer([hbox] { hbox->showAndDraw(); },
                                       [hbox] {
                                           if (hbox->isVisible()) {
                                               // Redraws only a viewer that is on screen; a hidden
                                               // one is drawn by showAndDraw when it is next shown.
                                               hbox->drawitClick();
                                           }
                                       });
    });
}

EditorWindows createEditorWindows(dmg::DamageDocument& document, UserDialogs& dialogs) {
    EditorWindows windows = createMainWindow(document, dialogs);
    if (windows.Form1) {
        createSideWindows(windows, dialogs);
    }
    return windows;
}

void showMainWindow(TForm1& form1) {
    placeInTheMiddleOfTheScreen(form1);
    form1.show();
}

EditorWindows startEditorWindows(dmg::DamageDocument& document, UserDialogs& dialogs) {
    EditorWindows windows = createMainWindow(document, dialogs);
    if (!windows.Form1) {
        return windows;
    }
    showMainWindow(*windows.Form1);
    // Hands the window to the window system now rather than when the message loop first waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    createSideWindows(windows, dialogs);
    return windows;
}

void openFilesFromOutside(TForm1& form1, UserDialogs& dialogs, const std::optional<QString>& file) {
    const auto open = [&form1, &dialogs](const QString& path) {
        runGuarded(dialogs, [&form1, &path] { form1.loadFile(path); });
    };
    acceptFileDrops(form1, [&form1, &dialogs](const QString& path) {
        runGuarded(dialogs, [&form1, &path] { form1.openDroppedFile(path); });
    });
    if (file) {
        // The path is copied into the lambda because file may not outlive this call; form1 as
        // context drops the call if the window is destroyed first.
        QTimer::singleShot(0, &form1, [open, path = *file] { open(path); });
    }
}

void openUnderlaysFromOutside(Thbox& hbox, UserDialogs& dialogs,
                              const std::optional<dmg::hitbox::UnderlayRequest>& mesh) {
    const auto show = [&hbox, &dialogs](const dmg::hitbox::UnderlayRequest& request) {
        runGuarded(dialogs, [&hbox, &request] { hbox.loadUnderlay(request); });
    };
    // A dropped mesh gets a default placement, {}, rather than any command-line axis or scale.
    acceptFileDrops(hbox, [show](const QString& path) { show({path, {}}); });
    if (mesh) {
        QTimer::singleShot(0, &hbox, [show, request = *mesh] { show(request); });
    }
}

}  // namespace dmg::app
