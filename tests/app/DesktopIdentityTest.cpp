/*
 * Checks the editor's desktop identity and that its side windows and dialogs belong to the main
 * window. One test names the application, checks that a desktop entry of that name exists in the
 * source tree's packaging folder, and, when icons were built, checks the window icon's sizes.
 * Another builds the three editor windows and reads each side window's transient parent from its
 * native window handle. A parameterised suite opens each kind of dialog through QtUserDialogs,
 * records that dialog's transient parent from a hook set up before the call, and then rejects the
 * dialog.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QMessageBox>
#include <QSize>
#include <QWidget>
#include <QWindow>

#include "app/ApplicationIdentity.h"
#include "app/EditorWindows.h"
#include "data/DamageDocument.h"
#include "tests/support/OpenDialogs.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"
#include "ui/QtUserDialogs.h"

namespace dmg::test {
namespace {

using app::createEditorWindows;
using app::EditorWindows;
using app::nameTheApplication;
using ui::QtUserDialogs;

// nameTheApplication must run first, because the desktop file name is read back from
// QGuiApplication afterwards and the .desktop path is built from it.
TEST(ApplicationIdentityTest, TheDesktopEntrysNameAndTheProjectsIconInEverySize) {
    nameTheApplication();
    const QString name = QGuiApplication::desktopFileName();
    EXPECT_EQ(name, "org.dmgedit.dmgedit");
    EXPECT_TRUE(QFile::exists(QStringLiteral(DMG_SOURCE_DIR "/packaging/") + name + ".desktop"))
        << "no desktop entry of that name";
#ifndef DMG_ICONS_BUILT
    // Without built icons the size checks below cannot hold, so the test ends as skipped here,
    // after the desktop-entry checks have already run.
    GTEST_SKIP() << "built without rsvg-convert: the icon comes from the desktop's theme";
#endif
    const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
    // Each side must appear as an exact square size in availableSizes; for example, 48 needs
    // QSize(48, 48).
    for (const int side : {16, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    }
}

// Returns null when the widget has no native window yet, so a missing handle makes a comparison
// fail instead of dereferencing null.
QWindow* transientParentOf(QWidget& window) {
    return window.windowHandle() != nullptr ? window.windowHandle()->transientParent() : nullptr;
}

TEST(TransientParentTest, TheSideWindowsBelongToTheMainWindow) {
    TempFolder folder;
    folder.write("DM Row Headers.txt", "x\nRecord one\n");
    folder.write("DM Column Headers.txt", "corner\nIn use\n");
    // createEditorWindows reads the caption files from the current folder, so the temporary folder
    // is made current before the windows are built.
    CurrentFolder current(qtPath(folder.path()));
    ScriptedDialogs dialogs;
    DamageDocument document;
    EditorWindows windows = createEditorWindows(document, dialogs);
    ASSERT_TRUE(windows.Form1 && windows.Form2 && windows.hbox);
    // This is checked first so that the comparisons below cannot pass with both sides null.
    ASSERT_NE(windows.Form1->windowHandle(), nullptr);
    EXPECT_EQ(transientParentOf(*windows.Form2), windows.Form1->windowHandle());
    EXPECT_EQ(transientParentOf(*windows.hbox), windows.Form1->windowHandle());
    // Shown, they stay so.
    windows.Form1->show();
    windows.hbox->show();
    EXPECT_EQ(transientParentOf(*windows.hbox), windows.Form1->windowHandle());
}

// How a box or a file dialog comes up, and how the test closes it.
struct DialogKind {
    const char* name;
    // Sets up the close hook for one dialog type and then makes the call that opens that dialog;
    // the hook appends the dialog's transient parent to parents.
    void (*run)(QtUserDialogs& dialogs, QList<QWindow*>& parents);
};

// gtest prints this name instead of the struct's raw bytes when it reports a parameter.
void PrintTo(const DialogKind& param, std::ostream* out) {
    *out << param.name;
}

// Each case below calls this before the call that opens the dialog, because that call only returns
// once the dialog is closed, and reject() is what closes it here.
template <typename Dialog>
void noteAndClose(QList<QWindow*>& parents) {
    whenOpen<Dialog>([&parents](Dialog& dialog) {
        parents << transientParentOf(dialog);
        dialog.reject();
    });
}

class DialogParentTest : public ::testing::TestWithParam<DialogKind> {};

TEST_P(DialogParentTest, BelongsToTheMainWindow) {
    QWidget mainWindow;
    mainWindow.show();
    QtUserDialogs dialogs("dmgedit");
    dialogs.setMainWindow(&mainWindow);
    QList<QWindow*> parents;
    GetParam().run(dialogs, parents);
    ASSERT_NE(mainWindow.windowHandle(), nullptr);
    // Exactly one entry is expected: a dialog that opened twice, or never, leaves a list of
    // another length.
    EXPECT_EQ(parents, QList<QWindow*>{mainWindow.windowHandle()});
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogParentTest,
    ::testing::Values(DialogKind{"Message",
                                 [](QtUserDialogs& dialogs, QList<QWindow*>& parents) {
                                     noteAndClose<QMessageBox>(parents);
                                     dialogs.message("saved...");
                                 }},
                      DialogKind{"ErrorBox",
                                 [](QtUserDialogs& dialogs, QList<QWindow*>& parents) {
                                     noteAndClose<QMessageBox>(parents);
                                     dialogs.errorBox("File not found.");
                                 }},
                      DialogKind{"Open",
                                 [](QtUserDialogs& dialogs, QList<QWindow*>& parents) {
                                     noteAndClose<QFileDialog>(parents);
                                     dialogs.openPath();
                                 }},
                      DialogKind{"Save",
                                 [](QtUserDialogs& dialogs, QList<QWindow*>& parents) {
                                     noteAndClose<QFileDialog>(parents);
                                     dialogs.savePath();
                                 }}),
    [](const ::testing::TestParamInfo<DialogKind>& info) { return info.param.name; });

}  // namespace
}  // namespace dmg::test
