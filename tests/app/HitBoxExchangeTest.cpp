/*
 * Drives the whole editor through importing and exporting hit boxes as glTF scenes, both from the
 * grid's context menu and by dropping files on the main window. HitBoxExchangeTest loads an image
 * of eight in-use boxes from an in-memory temporary folder, with drops enabled. Its helpers either
 * queue a dialog answer and trigger a menu item, or send the drag and drop events themselves. A
 * successful import must change exactly the moved records as one undoable step, and each refused
 * file must raise a single error box while leaving the working and loaded images as they were.
 * Exports are compared with exportHitBoxes run on the same image and captions.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QImage>
#include <QKeySequence>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/EditorWindows.h"
#include "exchange/GltfExport.h"
#include "exchange/GltfImport.h"
#include "tests/exchange/GltfScenes.h"
#include "tests/properties/EditorDriver.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

using exchange::exportHitBoxes;
using exchange::GltfFormat;
using Window = EditorDriver::Window;

// Menu items are looked up by exact text, so these two strings must match the editor's wording
// character for character.
const QString kImportItem = QStringLiteral("Import hit boxes\u2026");
const QString kExportItem = QStringLiteral("Export hit boxes\u2026");

// Records 1 to 8 in use, each box a unit apart from the next record's, with a point inside it.
DamageImage boxesFile() {
    DamageImage image;
    for (int n = 1; n <= 8; ++n) {
        DamageRecord record = image.record(n);
        // For n = 1, x is -4, so record 1's box spans -4 to -3.5 on x and its point sits at -3.75;
        // record 2's box starts at -3, a unit past record 1's start.
        const float x = static_cast<float>(n) - 5.0f;
        record.setByte(Field::inUse, 1);
        record.setSingle(Field::corner1X, x);
        record.setSingle(Field::corner1Y, 1.0f);
        record.setSingle(Field::corner1Z, -0.5f);
        record.setSingle(Field::corner2X, x + 0.5f);
        record.setSingle(Field::corner2Y, -1.0f);
        record.setSingle(Field::corner2Z, 0.5f);
        record.setSingle(Field::pointX, x + 0.25f);
        // A value that differs for each record, from 10 for record 1 up to 80 for record 8.
        record.setSingle(Field::col13, 10.0f * static_cast<float>(n));
    }
    return image;
}

// The file with record 3's box moved along x and record 6's point raised, as a 3-D tool would
// move them.
DamageImage movedBoxes() {
    DamageImage image = boxesFile();
    DamageRecord three = image.record(3);
    // Both corners of record 3 move by 2 on x, so the box keeps its size; corner1X goes from -2 to
    // 0 and corner2X from -1.5 to 0.5.
    three.setSingle(Field::corner1X, three.single(Field::corner1X) + 2.0f);
    three.setSingle(Field::corner2X, three.single(Field::corner2X) + 2.0f);
    // Record 6's point is given z = 1.5, which lies outside its box's z range of -0.5 to 0.5.
    image.record(6).setSingle(Field::pointZ, 1.5f);
    return image;
}

std::string sceneFile(const EditableScene& scene, GltfFormat format) {
    return format == GltfFormat::Binary ? scene.glb() : scene.gltfText();
}

const char* suffixOf(GltfFormat format) {
    return format == GltfFormat::Binary ? ".glb" : ".gltf";
}

enum class Route { Menu, Drop };

// Three passes of processEvents let events posted by one handler, and events those handlers post
// in turn, be handled before the test checks the result.
void runMessageLoop() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

// A file dragged from a file manager and dropped on the main window; the drop is taken.
void dropOn(QWidget& window, const std::string& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const QPoint centre = window.rect().center();
    // The enter event is sent before the drop, in the same order as a real drag, and both carry
    // the same data at the window's centre.
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &dropped);
    // The drop must be accepted even when the editor then refuses the file, as the refusal cases
    // below also pass through this check.
    EXPECT_TRUE(dropped.isAccepted());
    runMessageLoop();
}

// The editor with the file loaded from a folder of its own, taking drops as it does once started.
class HitBoxExchangeTest : public testing::Test {
  protected:
    void SetUp() override {
        // Makes the main window take dropped files as the started editor does; the Drop route
        // relies on this.
        app::openFilesFromOutside(*editor.form, editor.dialogs, std::nullopt);
        folder.write("00damage.dat", file.bytes);
        editor.load(folder.path("00damage.dat"));
        ASSERT_EQ(editor.takeErrors(), QStringList());
        // Every test starts with the working image equal to file, so later comparisons with file
        // mean that nothing changed.
        ASSERT_EQ(working(), file);
    }

    const DamageImage& working() const { return editor.document.working(); }

    QAction* menuItem(const QString& text) const {
        for (QAction* item : editor.gridMenuItems()) {
            if (item->text() == text) {
                return item;
            }
        }
        // Records a non-fatal failure and returns null; chooseMenuItem then skips the trigger but
        // still runs the message loop.
        ADD_FAILURE() << "the grid's menu has no item " << text.toStdString();
        return nullptr;
    }

    // Each item of the grid's menu, "(greyed)" after those that cannot be chosen, "-" for a
    // separator.
    QStringList menuTexts() const {
        QStringList texts;
        for (const QAction* item : editor.gridMenuItems()) {
            texts << (item->isSeparator() ? QStringLiteral("-")
                                          : item->text() + (item->isEnabled() ? "" : " (greyed)"));
        }
        return texts;
    }

    void chooseMenuItem(const QString& text) {
        if (QAction* item = menuItem(text)) {
            item->trigger();
        }
        runMessageLoop();
    }

    void importFile(Route route, const std::string& path) {
        if (route == Route::Menu) {
            // The scripted dialog's answer has to be queued before the item is triggered, because
            // choosing the item asks for the path.
            editor.dialogs.hitBoxOpenPaths.push_back(QString::fromStdString(path));
            chooseMenuItem(kImportItem);
        } else {
            dropOn(*editor.form, path);
        }
    }

    void exportFile(const std::string& path) {
        editor.dialogs.hitBoxSavePaths.push_back(QString::fromStdString(path));
        chooseMenuItem(kExportItem);
    }

    // The grid's row captions as it shows them.
    std::vector<std::string> shownCaptions() const {
        std::vector<std::string> captions;
        for (int n = 1; n <= kRecordCount; ++n) {
            // Rows 1 to kRecordCount, each read from column 0, where the grid shows the caption.
            captions.push_back(editor.form->dmgdat->cell(0, n).toStdString());
        }
        return captions;
    }

    std::optional<std::string> gridMismatch(const DamageImage& image) {
        // nullopt is what the tests expect when the grid shows the given image.
        return grid.firstMismatch(*editor.form->dmgdat, image);
    }

    DamageImage file = boxesFile();
    TempFolder folder{"dmghitboxes", Storage::Memory};
    EditorDriver editor;
    GridWatch grid;
};

class ImportRoutes : public HitBoxExchangeTest,
                     public testing::WithParamInterface<std::tuple<Route, GltfFormat>> {};

TEST_P(ImportRoutes, ChangesExactlyTheMovedRecordsAsOneStepThatResetAndUndoTakeBack) {
    const auto [route, format] = GetParam();
    const DamageImage moved = movedBoxes();
    // The scene is exported from the moved image itself, so an exact import must give back moved
    // and nothing more.
    EditableScene scene = EditableScene::exported(moved);
    // The aircraft's mesh beside the boxes stands for no record: it is left out without a word.
    scene.addMeshNode("Fuselage", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const std::string path = folder.path(std::string("moved") + suffixOf(format));
    folder.write(std::string("moved") + suffixOf(format), sceneFile(scene, format));
    // The picture is taken before the import so the test can show that the import drew the viewer
    // again.
    const QImage before = editor.viewer->picture();

    importFile(route, path);

    EXPECT_EQ(editor.takeErrors(), QStringList());
    EXPECT_EQ(editor.takeMessages(), QStringList());
    EXPECT_EQ(working(), moved);
    EXPECT_EQ(editor.document.loaded(), file);
    EXPECT_EQ(gridMismatch(moved), std::nullopt);
    // After the import, Undo carries the import's name, Redo is greyed, and both exchange items
    // stay enabled while a file is loaded.
    EXPECT_EQ(menuTexts(), (QStringList{"Undo Import hit boxes", "Redo (greyed)", "-", kImportItem,
                                        kExportItem}));
    // The shown viewer was drawn anew: a fresh drawing is the same picture, the old one is not.
    const QImage shown = editor.viewer->picture();
    EXPECT_NE(shown, before);
    editor.viewer->drawit->click();
    EXPECT_EQ(editor.viewer->picture(), shown);

    // Ctrl+Z in the main window takes back the whole import as one step, and Ctrl+Shift+Z brings
    // it back.
    editor.pressKey(Window::Main, QKeySequence("Ctrl+Z"));
    EXPECT_EQ(working(), file);
    EXPECT_EQ(gridMismatch(file), std::nullopt);
    editor.pressKey(Window::Main, QKeySequence("Ctrl+Shift+Z"));
    EXPECT_EQ(working(), moved);

    // Reset returns the working image to the loaded file without an error, even after the redo.
    editor.resetFromMainWindow();
    EXPECT_EQ(working(), file);
    EXPECT_EQ(gridMismatch(file), std::nullopt);
    EXPECT_EQ(editor.takeErrors(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(RoutesAndFormats, ImportRoutes,
                         testing::Combine(testing::Values(Route::Menu, Route::Drop),
                                          testing::Values(GltfFormat::Binary, GltfFormat::Text)),
                         [](const testing::TestParamInfo<std::tuple<Route, GltfFormat>>& info) {
                             // Builds names such as MenuGlb or DropGltf from the route and the
                             // format.
                             return std::string(std::get<0>(info.param) == Route::Menu ? "Menu"
                                                                                       : "Drop") +
                                    (std::get<1>(info.param) == GltfFormat::Binary ? "Glb"
                                                                                   : "Gltf");
                         });

class MenuExportFormats : public HitBoxExchangeTest,
                          public testing::WithParamInterface<GltfFormat> {};

TEST_P(MenuExportFormats, WritesTheWorkingImageWithTheGridsCaptionsAndImportsBackToIt) {
    const GltfFormat format = GetParam();
    const DamageImage moved = movedBoxes();
    // The moved image is imported first, so the export has changed boxes to write and the import's
    // Undo entry can be checked afterwards.
    folder.write("moved.glb", EditableScene::exported(moved).glb());
    importFile(Route::Menu, folder.path("moved.glb"));
    ASSERT_EQ(working(), moved);
    const std::vector<std::string> captions = shownCaptions();
    // The first caption must not be empty, because the search for "HB01 " plus that caption below
    // depends on it.
    ASSERT_FALSE(captions[0].empty());
    const std::string name = std::string("out") + suffixOf(format);
    // The dialog's name may carry the suffix in capitals.
    const std::string upper =
        std::string("OUT") + (format == GltfFormat::Binary ? ".GLB" : ".GLTF");

    // Both exports write the same image; the name with the capitalised suffix must pick the same
    // format as the lower-case one.
    exportFile(folder.path(name));
    exportFile(folder.path(upper));

    EXPECT_EQ(editor.takeErrors(), QStringList());
    EXPECT_EQ(editor.takeMessages(), QStringList());
    // exportHitBoxes, given the grid's shown captions, is the reference that both written files
    // must match exactly.
    const std::string expected = exportHitBoxes(moved, captions, format);
    EXPECT_EQ(folder.readText(name), expected);
    EXPECT_EQ(folder.readText(upper), expected);
    // Record 1's node must be named HB01, a space, and then its caption.
    EXPECT_NE(expected.find("HB01 " + captions[0]), std::string::npos);
    // The export is no change of the image.
    EXPECT_EQ(menuTexts().front(), "Undo Import hit boxes");

    // Resetting and then importing the written file must give moved again, which closes the round
    // trip through the export.
    editor.resetFromMainWindow();
    ASSERT_EQ(working(), file);
    importFile(Route::Menu, folder.path(name));
    EXPECT_EQ(working(), moved);
    EXPECT_EQ(editor.takeErrors(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Formats, MenuExportFormats,
                         testing::Values(GltfFormat::Binary, GltfFormat::Text),
                         [](const testing::TestParamInfo<GltfFormat>& info) {
                             return info.param == GltfFormat::Binary ? "Glb" : "Gltf";
                         });

// The positions of a node's mesh, read back from the scene.
std::vector<Vec3> positionsOf(const EditableScene& scene, std::string_view node) {
    // Reads every position of the accessor behind the node's mesh, in order, so that another node
    // can repeat them.
    const std::size_t accessor = scene.positionAccessor(node);
    std::vector<Vec3> positions;
    for (std::size_t i = 0; i < scene.count(accessor); ++i) {
        positions.push_back(scene.position(accessor, i));
    }
    return positions;
}

struct ImportFault {
    const char* name;
    // The file's bytes, made from the exported scene of the loaded file.
    std::string (*make)(EditableScene& scene);
    const char* phrase;  // a part of the error box's text
};

class ImportFaults : public HitBoxExchangeTest,
                     public testing::WithParamInterface<std::tuple<ImportFault, Route>> {};

TEST_P(ImportFaults, ShowOneErrorBoxNamingTheFileAndChangeNothing) {
    const auto& [fault, route] = GetParam();
    EditableScene scene = EditableScene::exported(movedBoxes());
    // The scene starts from movedBoxes, so an import that wrongly went through would leave the
    // working image different from file.
    folder.write("faulty.glb", fault.make(scene));
    const std::string path = folder.path("faulty.glb");

    importFile(route, path);

    const QStringList errors = editor.takeErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    // The message must begin with the full path followed by ": ".
    EXPECT_TRUE(errors[0].startsWith(QString::fromStdString(path + ": ")))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(fault.phrase)) << errors[0].toStdString();
    // The editor takes no bounding box of a turned box: there is no such choice in its windows.
    EXPECT_FALSE(errors[0].contains("--rotated")) << errors[0].toStdString();
    EXPECT_EQ(editor.takeMessages(), QStringList());
    EXPECT_EQ(working(), file);
    EXPECT_EQ(editor.document.loaded(), file);
    EXPECT_EQ(gridMismatch(file), std::nullopt);
    // Undo stays greyed, so the refused import left no step in the history.
    EXPECT_EQ(menuTexts().mid(0, 2), (QStringList{"Undo (greyed)", "Redo (greyed)"}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ImportFaults,
    testing::Combine(
        testing::Values(ImportFault{"TwoNodesForOneBox",
                                    [](EditableScene& scene) {
                                        // Adds a second node with exactly HB03's positions, so two
                                        // nodes stand for record 3.
                                        scene.addMeshNode("HB03 again", positionsOf(scene, "HB03"));
                                        return scene.glb();
                                    },
                                    "both stand for"},
                        ImportFault{"TurnedBox",
                                    [](EditableScene& scene) {
                                        // Puts HB03 under a new parent node that carries a
                                        // rotation.
                                        scene.addParent(
                                            "Turn", scene.nodeIndex("HB03"),
                                            {{"rotation", {0.0, 0.3826834, 0.0, 0.9238795}}});
                                        return scene.glb();
                                    },
                                    "it is rotated"},
                        ImportFault{"MalformedText",
                                    [](EditableScene&) {
                                        // An unfinished JSON object that breaks off at the version
                                        // value.
                                        return std::string("{\"asset\": {\"version\": ");
                                    },
                                    "malformed"},
                        ImportFault{"CutShort",
                                    [](EditableScene& scene) {
                                        const std::string glb = scene.glb();
                                        // Keeps only the first half of the binary file; the empty
                                        // phrase lets any error text pass, because contains("") is
                                        // true.
                                        return glb.substr(0, glb.size() / 2);
                                    },
                                    ""}),
        testing::Values(Route::Menu, Route::Drop)),
    [](const testing::TestParamInfo<std::tuple<ImportFault, Route>>& info) {
        // Builds names such as TurnedBoxByMenu or CutShortByDrop.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Route::Menu ? "ByMenu" : "ByDrop");
    });

TEST_F(HitBoxExchangeTest, AFileTheMenuCannotReadShowsOneErrorBox) {
    const std::string path = folder.path("gone.glb");
    importFile(Route::Menu, path);
    // A missing file gives only "<path> does not exist.", not the path-and-colon form used for
    // files that could be read.
    EXPECT_EQ(editor.takeErrors(), QStringList{QString::fromStdString(path + " does not exist.")});
    EXPECT_EQ(working(), file);

    // A JSON object without "asset" is no glTF text.
    folder.write("other.json", "{\"rows\": []}");
    importFile(Route::Menu, folder.path("other.json"));
    const QStringList errors = editor.takeErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("no \"asset\" object")) << errors[0].toStdString();
    EXPECT_EQ(working(), file);
}

// No file can make the editor read without bound, by the menu or by a drop.
TEST_F(HitBoxExchangeTest, AFileOverTheSizeLimitIsRefused) {
    std::string huge = "{\"asset\": {\"version\": \"2.0\"}, \"extras\": \"";
    // Pads the valid start with 'x' up to one byte past kGltfSizeLimit and leaves the JSON
    // unclosed, so the size message rather than a parse error shows that size is checked before
    // any parsing.
    huge.resize(exchange::kGltfSizeLimit + 1, 'x');
    folder.write("huge.gltf", huge);
    const QString expected = QString::fromStdString(folder.path("huge.gltf") +
                                                    " is larger than 64 MiB, more than any "
                                                    "hit-box file.");
    // Both routes must give the same text and leave both images unchanged.
    for (const Route route : {Route::Menu, Route::Drop}) {
        importFile(route, folder.path("huge.gltf"));
        EXPECT_EQ(editor.takeErrors(), QStringList{expected});
        EXPECT_EQ(working(), file);
        EXPECT_EQ(editor.document.loaded(), file);
    }
}

TEST_F(HitBoxExchangeTest, ACancelledDialogChangesNothing) {
    const std::vector<std::string> before = folder.entries();
    // A queued nullopt answers the open dialog as cancelled, and the same goes for the save dialog
    // below.
    editor.dialogs.hitBoxOpenPaths.push_back(std::nullopt);
    chooseMenuItem(kImportItem);
    editor.dialogs.hitBoxSavePaths.push_back(std::nullopt);
    chooseMenuItem(kExportItem);
    EXPECT_EQ(editor.takeErrors(), QStringList());
    EXPECT_EQ(editor.takeMessages(), QStringList());
    EXPECT_EQ(working(), file);
    // Comparing the folder's entries shows that the cancelled export wrote no file.
    EXPECT_EQ(folder.entries(), before);
}

struct ExportFault {
    const char* name;
    const char* file;  // in the test's folder
    // When set, record 2's corner2Y is made NaN and that file is loaded, so the export meets a
    // coordinate it must refuse.
    bool nanCoordinate;
    const char* phrase;
};

class ExportFaults : public HitBoxExchangeTest, public testing::WithParamInterface<ExportFault> {};

TEST_P(ExportFaults, ShowOneErrorBoxAndWriteNothing) {
    const ExportFault& fault = GetParam();
    DamageImage shown = file;
    if (fault.nanCoordinate) {
        shown.record(2).setSingle(Field::corner2Y, std::numeric_limits<float>::quiet_NaN());
        // The NaN is brought in through a loaded file so that the editor's working image and its
        // grid both hold it.
        folder.write("nan.dat", shown.bytes);
        editor.load(folder.path("nan.dat"));
        ASSERT_EQ(editor.takeErrors(), QStringList());
    }
    const std::vector<std::string> before = folder.entries();

    exportFile(folder.path(fault.file));

    const QStringList errors = editor.takeErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith(QString::fromStdString(folder.path(fault.file) + ": ")))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(fault.phrase)) << errors[0].toStdString();
    // No file may appear, not even a partly written one.
    EXPECT_EQ(folder.entries(), before);
    EXPECT_EQ(working(), shown);
}

// OtherSuffix expects ".glb" in the message, NoSuchFolder accepts any text after the path, and
// NaNCoordinate must name record 2.
INSTANTIATE_TEST_SUITE_P(
    Faults, ExportFaults,
    testing::Values(ExportFault{"OtherSuffix", "boxes.obj", false, ".glb"},
                    ExportFault{"NoSuchFolder", "missing/boxes.glb", false, ""},
                    ExportFault{"NaNCoordinate", "boxes.gltf", true, "record 2"}),
    [](const testing::TestParamInfo<ExportFault>& info) { return info.param.name; });

// A file dropped that is no glTF scene is loaded as before, even one whose header begins as a
// JSON object does.
TEST_F(HitBoxExchangeTest, ADroppedDamageFileStillLoads) {
    // The two passes use a control byte and then '{' as the file's first byte; both files must
    // load as damage files.
    for (const char first : {'\x07', '{'}) {
        DamageImage other = movedBoxes();
        other.bytes[0] = static_cast<std::uint8_t>(first);
        folder.write("1Fdamage.dat", other.bytes);
        dropOn(*editor.form, folder.path("1Fdamage.dat"));
        EXPECT_EQ(editor.takeErrors(), QStringList());
        EXPECT_EQ(editor.document.loaded(), other);
        EXPECT_EQ(working(), other);
        EXPECT_EQ(editor.form->windowTitle(),
                  QString::fromStdString("Dmg editor / viewer " + folder.path("1Fdamage.dat")));
        // A load starts afresh.
        EXPECT_EQ(menuTexts().mid(0, 2), (QStringList{"Undo (greyed)", "Redo (greyed)"}));
        // Each pass ends by loading the usual file again, so the next drop starts from the same
        // state.
        editor.load(folder.path("00damage.dat"));
    }
}

// Before any file the grid is empty: there is nothing to import into or to export.
TEST(HitBoxExchangeBeforeALoad, TheItemsAreGreyedAndADroppedSceneIsRefused) {
    // No file is loaded in this test, so the working image stays an empty DamageImage.
    EditorDriver editor;
    app::openFilesFromOutside(*editor.form, editor.dialogs, std::nullopt);
    QStringList texts;
    for (const QAction* item : editor.gridMenuItems()) {
        texts << (item->isSeparator() ? QStringLiteral("-")
                                      : item->text() + (item->isEnabled() ? "" : " (greyed)"));
    }
    // Both exchange items are greyed until a damage file is loaded.
    EXPECT_EQ(texts, (QStringList{"Undo (greyed)", "Redo (greyed)", "-", kImportItem + " (greyed)",
                                  kExportItem + " (greyed)"}));

    TempFolder folder{"dmghitboxes", Storage::Memory};
    folder.write("boxes.glb", EditableScene::exported(boxesFile()).glb());
    dropOn(*editor.form, folder.path("boxes.glb"));
    EXPECT_EQ(editor.takeErrors(),
              QStringList{"Load a damage file before importing hit boxes into it."});
    EXPECT_EQ(editor.document.working(), DamageImage{});
    // The refused drop adds nothing to the history.
    EXPECT_FALSE(editor.form->editor().history().canUndo());
}

}  // namespace
}  // namespace dmg::test
