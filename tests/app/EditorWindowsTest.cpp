/*
 * Checks the order in which the editor builds and shows its three windows, and how those windows
 * behave once they are up. StartUpOrderTest builds them from a temporary folder made current, with
 * or without the two caption files, using scripted dialogs that record each error box. The tests
 * set createEditorWindows, which leaves every window hidden, against showMainWindow and
 * startEditorWindows, which put the main window on screen. The remaining tests drive the main
 * window's buttons, the closing of the main window, and the closing of a side window.
 */
#include "app/EditorWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidgetList>
#include <algorithm>

#include "data/DamageDocument.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"
#include "ui/DamageGrid.h"

namespace dmg::test {
namespace {

using app::createEditorWindows;
using app::EditorWindows;
using app::showMainWindow;
using app::startEditorWindows;

class StartUpOrderTest : public ::testing::Test {
  protected:
    // The caption files are written before the folder is made current, because createEditorWindows
    // reads them from the current folder while it builds the windows.
    void startWithCaptions(bool present) {
        if (present) {
            folder.write("DM Row Headers.txt", "x\nRecord one\n");
            folder.write("DM Column Headers.txt", "corner\nIn use\n");
        }
        CurrentFolder current(qtPath(folder.path()));
        windows = createEditorWindows(document, dialogs);
        // A failed ASSERT in a void helper returns only from the helper, so the calling test
        // carries on after it.
        ASSERT_TRUE(windows.Form1 && windows.Form2 && windows.hbox);
    }

    dmg::test::TempFolder folder;
    ScriptedDialogs dialogs;
    dmg::DamageDocument document;
    EditorWindows windows;
};

TEST_F(StartUpOrderTest, CreatesAllThreeWindowsHiddenWithTheCaptionsLoaded) {
    startWithCaptions(true);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    // Row 1 of column 0 must show the file's second line, "Record one".
    EXPECT_EQ(windows.Form1->dmgdat->cell(0, 1), "Record one");
    EXPECT_FALSE(windows.Form1->isVisible());
    EXPECT_FALSE(windows.Form2->isVisible());
    EXPECT_FALSE(windows.hbox->isVisible());
    EXPECT_EQ(windows.Form2->windowTitle(), "Aircraft list");
    EXPECT_EQ(windows.hbox->windowTitle(), "Hit Boxes");
}

TEST_F(StartUpOrderTest, AMissingCaptionFileIsReportedBeforeTheMainWindowShows) {
    startWithCaptions(false);
    // Only the row headers file is named, and no second error box follows for the missing column
    // headers file.
    EXPECT_EQ(dialogs.errors, QStringList{"Cannot open file DM Row Headers.txt."});
    EXPECT_FALSE(windows.Form1->isVisible());
    showMainWindow(*windows.Form1);
    EXPECT_TRUE(windows.Form1->isVisible());
    // Column 0 still gets a width of 80 when no captions were loaded.
    EXPECT_EQ(windows.Form1->dmgdat->colWidth(0), 80);
}

// The start-up as the editor runs it: the main window is on the screen before the side windows
// are built, and they are there, hidden, the viewer drawn, before any input is taken.
TEST_F(StartUpOrderTest, StartUpShowsTheMainWindowBeforeBuildingTheHiddenSideWindows) {
    // Starts true so that the later check fails, instead of passing, if onError is never called.
    bool aWindowWasShownAtTheError = true;
    dialogs.onError = [&] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        aWindowWasShownAtTheError = std::any_of(
            windows.begin(), windows.end(), [](QWidget* window) { return window->isVisible(); });
    };
    CurrentFolder current(qtPath(folder.path()));  // no captions here
    windows = startEditorWindows(document, dialogs);
    ASSERT_TRUE(windows.Form1 && windows.Form2 && windows.hbox);
    EXPECT_EQ(dialogs.errors, QStringList{"Cannot open file DM Row Headers.txt."});
    EXPECT_FALSE(aWindowWasShownAtTheError);
    EXPECT_TRUE(windows.Form1->isVisible());
    EXPECT_FALSE(windows.Form2->isVisible());
    EXPECT_FALSE(windows.hbox->isVisible());
    EXPECT_EQ(windows.hbox->picturesDrawn(), 2);  // the zoom slider's change, then its creation
    // The click must show the hit-box window, which proves the window was built and connected
    // before this first input.
    QTest::mouseClick(windows.Form1->disphb, Qt::LeftButton);
    EXPECT_TRUE(windows.hbox->isVisible());
}

TEST_F(StartUpOrderTest, TheMainWindowsButtonsBringUpTheSideWindows) {
    startWithCaptions(true);
    showMainWindow(*windows.Form1);
    QTest::mouseClick(windows.Form1->plnlist, Qt::LeftButton);
    QTest::mouseClick(windows.Form1->disphb, Qt::LeftButton);
    EXPECT_TRUE(windows.Form2->isVisible());
    EXPECT_TRUE(windows.hbox->isVisible());
    EXPECT_EQ(windows.hbox->size(), QSize(500, 500));
}

TEST_F(StartUpOrderTest, ClosingTheMainWindowEndsTheApplicationWhileSideWindowsAreOpen) {
    startWithCaptions(true);
    showMainWindow(*windows.Form1);
    QTest::mouseClick(windows.Form1->plnlist, Qt::LeftButton);
    QTest::mouseClick(windows.Form1->disphb, Qt::LeftButton);
    // Waits until Form2 is exposed, so the side window is really open on screen when the main
    // window closes.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.Form2.get()));

    bool gaveUp = false;
    // Both timers fire only once exec runs. The first closes the main window, which must end the
    // event loop. The second quits after ten seconds and sets gaveUp if the loop was still
    // running.
    QTimer::singleShot(0, windows.Form1.get(), [this] { windows.Form1->close(); });
    QTimer::singleShot(10000, qApp, [&] {
        gaveUp = true;
        QCoreApplication::quit();
    });
    QApplication::exec();

    EXPECT_FALSE(gaveUp);
}

TEST_F(StartUpOrderTest, ClosingASideWindowOnlyHidesIt) {
    startWithCaptions(true);
    showMainWindow(*windows.Form1);
    QTest::mouseClick(windows.Form1->plnlist, Qt::LeftButton);
    // close() only hides a side window, so the same Form2 object can be shown again by its button
    // below.
    windows.Form2->close();
    EXPECT_FALSE(windows.Form2->isVisible());
    EXPECT_TRUE(windows.Form1->isVisible());
    QTest::mouseClick(windows.Form1->plnlist, Qt::LeftButton);
    EXPECT_TRUE(windows.Form2->isVisible());
}

}  // namespace
}  // namespace dmg::test
