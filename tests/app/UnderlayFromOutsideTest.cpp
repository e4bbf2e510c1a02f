// Meshes handed to the viewer from outside: the command line's --underlay and a file dropped on
// the viewer, each shown once the message loop runs, and a faulty one that changes nothing.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <optional>
#include <string>

#include "app/EditorWindows.h"
#include "data/DamageDocument.h"
#include "exchange/MeshReading.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace dmg::test {
namespace {

using app::createEditorWindows;
using app::EditorWindows;
using app::openUnderlaysFromOutside;
using exchange::MeshPlacement;
using exchange::MeshReaderLimits;
using exchange::UpAxis;
using hitbox::UnderlayRequest;

// The path comes from the build; the viewer and squareAs both use this same reader, so the test
// compares like with like.
constexpr const char* kFaultyReader = FAULTY_MESH_READER_PATH;
// Bounds on each reader run: 2 s of CPU, 4 s of wall time and 512 << 20 = 536870912 bytes of
// address space.
constexpr MeshReaderLimits kTestLimits{
    .cpuSeconds = 2, .wallSeconds = 4, .addressSpaceBytes = std::uint64_t{512} << 20};

// A square on the file's x and y axes: its triangles differ by the up axis they are read in.
constexpr const char* kSquareObj = "v -4 -4 0\nv 4 -4 0\nv 4 4 0\nv -4 4 0\nf 1 2 3\nf 1 3 4\n";

class UnderlayFromOutsideTest : public ::testing::Test {
  protected:
    // Every test starts with square.obj in the folder.
    void SetUp() override { files.write("square.obj", kSquareObj); }

    // The captions are written into the same folder that holds the meshes, so the main window
    // finds them there at start-up.
    void startEditor(const std::optional<UnderlayRequest>& mesh) {
        // The main window reads its captions from the folder it starts in.
        files.write("DM Row Headers.txt", "x\nRow 1\n");
        files.write("DM Column Headers.txt", "corner\nIn use\n");
        const CurrentFolder current(qtPath(files.path()));
        windows = createEditorWindows(document, dialogs);
        ASSERT_TRUE(windows.hbox);
        // Must come before openUnderlaysFromOutside, so that the command-line mesh is read with
        // the test's reader and limits.
        windows.hbox->setMeshReader(kFaultyReader, kTestLimits);
        openUnderlaysFromOutside(*windows.hbox, dialogs, mesh);
    }

    QString path(const std::string& name) const { return qtPath(files.path(name)); }

    // Sends the same enter and drop pair as a real drag would, to the viewer rather than the main
    // window; the mesh must be taken as a copy.
    void drop(const QString& file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        const QPoint centre = windows.hbox->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(windows.hbox.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(windows.hbox.get(), &event);
        EXPECT_TRUE(event.isAccepted());
        EXPECT_EQ(event.dropAction(), Qt::CopyAction);
    }

    static void runMessageLoop() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
        }
    }

    // The triangles the reader gives for the square placed so.
    exchange::MeshTriangles squareAs(const MeshPlacement& placement) const {
        return exchange::readMesh(files.path("square.obj"), placement, kFaultyReader, kTestLimits);
    }

    TempFolder files{"underlayoutside"};
    ScriptedDialogs dialogs;
    DamageDocument document;
    EditorWindows windows;
};

TEST_F(UnderlayFromOutsideTest, TheCommandLinesMeshIsShownOnceTheMessageLoopRuns) {
    const MeshPlacement placement{UpAxis::Z, 0.5f};
    startEditor(UnderlayRequest{path("square.obj"), placement});
    // Nothing is read before the message loop runs.
    EXPECT_EQ(windows.hbox->underlay(), nullptr);
    runMessageLoop();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    ASSERT_NE(windows.hbox->underlay(), nullptr);
    EXPECT_EQ(windows.hbox->underlay()->mesh(), squareAs(placement));
    // Differs from the default placement, so the placement given on the command line was applied.
    EXPECT_NE(windows.hbox->underlay()->mesh(), squareAs({}));
    EXPECT_TRUE(windows.hbox->noUnderlayAction->isEnabled());
    EXPECT_FALSE(windows.hbox->isVisible());  // shown when "Hit Boxes" asks for the viewer
}

TEST_F(UnderlayFromOutsideTest, ADroppedMeshTakesItsFormatsAxesAndScaleOne) {
    startEditor(std::nullopt);
    runMessageLoop();
    EXPECT_EQ(windows.hbox->underlay(), nullptr);
    drop(path("square.obj"));
    EXPECT_EQ(windows.hbox->underlay(), nullptr);  // read after the drop has ended
    runMessageLoop();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    ASSERT_NE(windows.hbox->underlay(), nullptr);
    EXPECT_EQ(windows.hbox->underlay()->mesh(), squareAs({}));
    // The dropped mesh matches the default placement, not Z up at 1.0, so a drop does not read it
    // with the Z up axis.
    EXPECT_NE(windows.hbox->underlay()->mesh(), squareAs({UpAxis::Z, 1.0f}));
}

// name is the test's suffix; file and content are written before the drop.
struct FaultyDrop {
    const char* name;
    const char* file;
    const char* content;
};

class FaultyDropTest : public UnderlayFromOutsideTest,
                       public ::testing::WithParamInterface<FaultyDrop> {};

TEST_P(FaultyDropTest, KeepsTheCommandLinesUnderlayTheImageAndThePicture) {
    const FaultyDrop& param = GetParam();
    files.write(param.file, param.content);
    // A document that differs from the default, set before start-up, so the check after the drop
    // can show it was left alone.
    DamageImage image;
    image.record(3).setByte(Field::inUse, 1);
    image.record(3).setSingle(Field::corner2X, 2.5f);
    document.working() = image;
    startEditor(UnderlayRequest{path("square.obj"), {UpAxis::Z, 1.0f}});
    runMessageLoop();
    // Draws before the drop, so there is a picture to compare with afterwards.
    windows.hbox->drawitClick();
    const hitbox::Underlay* shown = windows.hbox->underlay();
    ASSERT_NE(shown, nullptr);
    // copy() takes a detached copy, so later drawing into the viewer's picture cannot change the
    // one kept here.
    const QImage picture = windows.hbox->picture().copy();

    drop(path(param.file));
    runMessageLoop();

    // Exactly one error, naming the file that could not be read.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().startsWith("Cannot read mesh " + QString(param.file) + ": "))
        << dialogs.errors.front().toStdString();
    // The same pointer: the shown underlay was kept, not replaced by a new one.
    EXPECT_EQ(windows.hbox->underlay(), shown);
    EXPECT_EQ(windows.hbox->underlay()->mesh(), squareAs({UpAxis::Z, 1.0f}));
    EXPECT_EQ(document.working().bytes, image.bytes);
    EXPECT_EQ(windows.hbox->picture(), picture);
}

// Four faulty files, each with its own name and content; the name is also the test's suffix.
INSTANTIATE_TEST_SUITE_P(Faults, FaultyDropTest,
                         ::testing::Values(FaultyDrop{"Crash", "crash.obj", "#crash\n"},
                                           FaultyDrop{"Hang", "spin.obj", "#spin\n"},
                                           FaultyDrop{"Garbage", "garbage.obj", "#garbage\n"},
                                           FaultyDrop{"NoMesh", "notes.txt", "just words\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dmg::test
