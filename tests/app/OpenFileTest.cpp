/*
 * Checks that each way a file reaches the editor (the load command's open dialog, a path given at
 * start-up as the command line would, and a drop on the main window) ends the same way for a good
 * file, a short one and a missing one. The fixture starts the editor in a folder with its own
 * captions, so a load shows whether it read captions anew, and scripted dialogs record every
 * message and error shown. The command-line and drop routes load only once the message loop runs,
 * so those tests call runMessageLoop after startEditor or drop. A second suite checks that refused
 * drops leave the slider, grid, document and title as they were.
 */
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <memory>

#include "app/EditorWindows.h"
#include "data/DamageDocument.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/SampleImage.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestFiles.h"
#include "ui/DamageGrid.h"

namespace dmg::test {
namespace {

using app::createEditorWindows;
using app::EditorWindows;
using app::openFilesFromOutside;

using dmg::Field;
using ui::TForm1;

// How a file reaches the editor: the load command's dialog, the command line or a drop.
enum class Route { LoadCommand, CommandLine, Drop };

// Good is the sample image, Short is a file that ends before a whole image can be read, and
// Missing writes nothing, so the path names no file.
enum class FileKind { Good, Short, Missing };

// What every route must produce for a kind of file: the messages and errors the scripted dialogs
// record, in order, and whether the document then holds the sample image.
struct Expected {
    QStringList messages;  // with the file's path in place of %1
    QStringList errors;
    bool loaded;
};

// For example, Missing gives one message that reads "<path> does not exist.." once %1 is filled
// in, no errors, and nothing loaded.
Expected expectedFor(FileKind kind) {
    switch (kind) {
        case FileKind::Good:
            return {{}, {}, true};
        case FileKind::Short:
            return {{}, {"Read beyond end of file."}, false};
        case FileKind::Missing:
            return {{"%1 does not exist.."}, {}, false};
    }
    // Reached only for a value outside the enum: no messages, no errors, and loaded
    // value-initialised to false.
    return {};
}

// Sends a drag-enter and then a drop at the window's centre directly, with no real drag, and
// reports whether each was accepted; the drop action is written only when a pointer is given.
void sendDrop(QWidget& window, QMimeData& data, Qt::DropActions actions, bool* enterAccepted,
              bool* dropAccepted, Qt::DropAction* dropAction = nullptr) {
    const QPoint centre = window.rect().center();
    QDragEnterEvent enter(centre, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    *enterAccepted = enter.isAccepted();
    // The drop is sent even when the enter was refused, so a window that takes drops without
    // accepting the enter would still be caught.
    QDropEvent drop(centre, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    *dropAccepted = drop.isAccepted();
    if (dropAction != nullptr) {
        *dropAction = drop.dropAction();
    }
}

// The editor started from a folder with captions of its own, so that a load shows by the
// captions whether it read them anew from the executable's folder.
class OpenFileFixture : public ::testing::Test {
  protected:
    // Creates the windows while CurrentFolder has made startFolder current, so the first row
    // caption comes from startFolder; the optional file is then handed over as the command line
    // would hand it.
    void startEditor(const std::optional<QString>& file = std::nullopt) {
        startFolder.write("DM Row Headers.txt", "x\nStart caption\n");
        startFolder.write("DM Column Headers.txt", "corner\nIn use\n");
        CurrentFolder current(qtPath(startFolder.path()));
        windows = createEditorWindows(document, dialogs);
        ASSERT_TRUE(windows.Form1);
        // Confirms the start captions were read, which the later checks of cell (0, 1) depend on.
        ASSERT_EQ(windows.Form1->dmgdat->cell(0, 1), "Start caption");
        openFilesFromOutside(*windows.Form1, dialogs, file);
    }

    // Every call writes the same name, 1Fdamage.dat, and returns its Qt path; for Missing the path
    // is returned with no file behind it.
    QString makeFile(FileKind kind) {
        switch (kind) {
            case FileKind::Good:
                files.write("1Fdamage.dat", sampleImage().bytes);
                break;
            case FileKind::Short:
                files.write("1Fdamage.dat", std::string(2109, '\x01'));
                break;
            case FileKind::Missing:
                break;
        }
        return qtPath(files.path("1Fdamage.dat"));
    }

    // A single local-file URL, offered for copy or move; both events must be accepted and the drop
    // taken as a copy.
    void drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        bool entered = false;
        bool dropped = false;
        Qt::DropAction action = Qt::IgnoreAction;
        sendDrop(*windows.Form1, data, Qt::CopyAction | Qt::MoveAction, &entered, &dropped,
                 &action);
        EXPECT_TRUE(entered);
        EXPECT_TRUE(dropped);
        // Taken as a copy: a move would let the file manager remove the file.
        EXPECT_EQ(action, Qt::CopyAction);
    }

    // Both the command line's load and a drop's wait for the message loop.
    static void runMessageLoop() {
        // Several passes, so work that posts further events during one pass still runs before the
        // checks.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    TForm1& form() { return *windows.Form1; }

    // startFolder holds only the start captions and files holds the data files, so the two never
    // mix.
    dmg::test::TempFolder startFolder;
    dmg::test::TempFolder files;
    ScriptedDialogs dialogs;
    dmg::DamageDocument document;
    // Declared last, so it is destroyed first, before the document and dialogs it was created
    // with.
    EditorWindows windows;
};

// One test per route and kind pair, nine in all.
class OpenFileTest : public OpenFileFixture,
                     public ::testing::WithParamInterface<std::tuple<Route, FileKind>> {};

TEST_P(OpenFileTest, LoadsThroughTheStepsOfTheLoadCommand) {
    const auto [route, kind] = GetParam();
    const QString path = makeFile(kind);
    // Only the command-line route gets the path at start; the other two routes deliver it after
    // the editor is up.
    startEditor(route == Route::CommandLine ? std::optional<QString>(path) : std::nullopt);
    // An odd value, so the 100 expected afterwards, even when nothing loads, must come from the
    // load steps.
    form().percbar->setValue(250);

    switch (route) {
        case Route::LoadCommand:
            // Queues the path the scripted open dialog returns when the click asks for a file.
            dialogs.openPaths.push_back(path);
            QTest::mouseClick(form().viewdmg, Qt::LeftButton);
            break;
        case Route::CommandLine:
            // Nothing is loaded before the message loop runs: start-up has not finished.
            EXPECT_EQ(form().windowTitle(), "Dmg editor / viewer");
            runMessageLoop();
            break;
        case Route::Drop:
            drop(path);
            // Right after the drop the title is unchanged: the load waits for the message loop.
            EXPECT_EQ(form().windowTitle(), "Dmg editor / viewer");
            runMessageLoop();
            break;
    }

    const Expected expected = expectedFor(kind);
    QStringList messages;
    // Fills %1 with the path, so Missing expects "<path> does not exist..".
    for (const QString& message : expected.messages) {
        messages << message.arg(path);
    }
    EXPECT_EQ(dialogs.messages, messages);
    EXPECT_EQ(dialogs.errors, expected.errors);
    EXPECT_EQ(form().percbar->value(), 100);
    // The captions were read anew from the executable's folder.
    EXPECT_NE(form().dmgdat->cell(0, 1), "Start caption");
    // A good load puts the sample into both the working and the loaded image, shows record 1 in
    // the grid and adds the path to the title.
    if (expected.loaded) {
        EXPECT_EQ(document.working(), sampleImage());
        EXPECT_EQ(document.loaded(), sampleImage());
        EXPECT_EQ(form().dmgdat->cell(1, 1), "   1");
        EXPECT_EQ(form().windowTitle(), "Dmg editor / viewer " + path);
    } else {
        // A failed load leaves the loaded image default, the grid row blank and the bare title.
        EXPECT_EQ(document.loaded(), dmg::DamageImage{});
        EXPECT_EQ(form().dmgdat->cell(1, 1), "");
        EXPECT_EQ(form().windowTitle(), "Dmg editor / viewer");
    }
}

INSTANTIATE_TEST_SUITE_P(
    RoutesAndFiles, OpenFileTest,
    ::testing::Combine(::testing::Values(Route::LoadCommand, Route::CommandLine, Route::Drop),
                       ::testing::Values(FileKind::Good, FileKind::Short, FileKind::Missing)));

// Two runs of the loop still give one message, so the command-line file is opened once, not on
// every pass.
TEST_F(OpenFileFixture, TheCommandLinesFileIsLoadedOnce) {
    const QString path = makeFile(FileKind::Missing);
    startEditor(path);
    runMessageLoop();
    runMessageLoop();
    EXPECT_EQ(dialogs.messages, QStringList{path + " does not exist.."});
}

// What a refused drop carries.
enum class Refused { TwoFiles, Folder, WebAddress, PlainText, MoveOnly };

class RefusedDropTest : public OpenFileFixture, public ::testing::WithParamInterface<Refused> {};

// The files are written after start-up, so every refused drop names files that exist.
TEST_P(RefusedDropTest, ChangesNothing) {
    startEditor();
    const QString first = makeFile(FileKind::Good);
    files.write("2Adamage.dat", sampleImage().bytes);
    std::filesystem::create_directory(files.path("planes"));
    form().percbar->setValue(250);

    QMimeData data;
    Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    switch (GetParam()) {
        case Refused::TwoFiles:
            // Two files at once, where only one is taken.
            data.setUrls({QUrl::fromLocalFile(first),
                          QUrl::fromLocalFile(qtPath(files.path("2Adamage.dat")))});
            break;
        case Refused::Folder:
            data.setUrls({QUrl::fromLocalFile(qtPath(files.path("planes")))});
            break;
        case Refused::WebAddress:
            data.setUrls({QUrl("https://example.org/1Fdamage.dat")});
            break;
        case Refused::PlainText:
            // The path as plain text, with no URLs at all.
            data.setText(first);
            break;
        case Refused::MoveOnly:
            data.setUrls({QUrl::fromLocalFile(first)});
            // Move is the only action offered; the drop is refused, since a drop is taken only as
            // a copy.
            actions = Qt::MoveAction;
            break;
    }
    // Both start true, so the checks below pass only if sendDrop reports that the window refused
    // both events.
    bool entered = true;
    bool dropped = true;
    sendDrop(form(), data, actions, &entered, &dropped);
    runMessageLoop();

    EXPECT_FALSE(entered);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(form().percbar->value(), 250);
    EXPECT_EQ(form().dmgdat->cell(0, 1), "Start caption");
    EXPECT_EQ(form().dmgdat->cell(1, 1), "");
    EXPECT_EQ(document.working(), dmg::DamageImage{});
    EXPECT_EQ(form().windowTitle(), "Dmg editor / viewer");
}

INSTANTIATE_TEST_SUITE_P(Drops, RefusedDropTest,
                         ::testing::Values(Refused::TwoFiles, Refused::Folder, Refused::WebAddress,
                                           Refused::PlainText, Refused::MoveOnly));

}  // namespace
}  // namespace dmg::test
