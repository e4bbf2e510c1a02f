/*
 * Checks the editing layer over a real DamageDocument. NotedViews records each request to the
 * views as a short string, and each test compares those strings and the undo history after apply,
 * undo, redo, load, scale and drags. The fixture builds the document, the views and the editor in
 * that order, because each later member keeps a reference to an earlier one.
 */
#include "editing/DocumentEditor.h"

#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/DamageDocument.h"
#include "editing/ImageViews.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

using editing::DocumentEditor;
using Calls = std::vector<std::string>;

// Views that note what the editing layer asks of them, and the loaded image at each refill.
class NotedViews : public editing::ImageViews {
  public:
    explicit NotedViews(const DamageDocument& document) : document_(document) {}

    void refillGrid() override {
        calls.push_back("refill");
        // Taking loaded() at the moment of the refill lets the load test tell whether KeepLoaded
        // ran before or after the grid was filled.
        loadedAtRefill = document_.loaded();
    }
    void rewriteCells(std::span<const RecordField> fields) override {
        calls.push_back("rewrite " + std::to_string(fields.size()));
    }
    void drawShownViewer() override { calls.push_back("draw"); }

    // Hands back the calls so far and leaves the list empty, so each check sees only what its own
    // steps asked for.
    Calls takeCalls() { return std::exchange(calls, {}); }

    Calls calls;
    DamageImage loadedAtRefill;

  private:
    const DamageDocument& document_;
};

// An image whose record n is in use with this col13.
DamageImage imageWith(int n, float col13) {
    DamageImage image;
    image.record(n).setByte(Field::inUse, 1);
    image.record(n).setSingle(Field::col13, col13);
    return image;
}

class DocumentEditorTest : public testing::Test {
  protected:
    // The drag's own writes, as the viewer makes them.
    void dragTo(float corner1X) {
        // Goes through draggedImage, which throws std::logic_error outside a drag, so this works
        // only between beginDrag and endDrag.
        editor.draggedImage().record(3).setSingle(Field::corner1X, corner1X);
    }

    // Declaration order is construction order: views and editor take document by reference, and
    // editor also takes views, so reordering these lines would hand them an unbuilt object.
    DamageDocument document;
    NotedViews views{document};
    DocumentEditor editor{document, views};
};

TEST_F(DocumentEditorTest, ApplyIsOneStepThatTheGridAndAShownViewerShow) {
    const DamageImage imported = imageWith(4, 2.5f);
    editor.apply(QStringLiteral("Import hit boxes"), imported);
    EXPECT_EQ(document.working(), imported);
    EXPECT_EQ(views.takeCalls(), (Calls{"refill", "draw"}));
    EXPECT_EQ(editor.history().count(), 1);
    EXPECT_EQ(editor.history().undoText(), "Import hit boxes");

    editor.undo();
    EXPECT_EQ(document.working(), DamageImage{});
    EXPECT_EQ(views.takeCalls(), (Calls{"refill", "draw"}));
    editor.redo();
    EXPECT_EQ(document.working(), imported);
    EXPECT_EQ(views.takeCalls(), (Calls{"refill", "draw"}));
    // Nothing further to redo: nothing happens, nothing is shown anew.
    editor.redo();
    EXPECT_EQ(document.working(), imported);
    EXPECT_EQ(views.takeCalls(), Calls{});
}

TEST_F(DocumentEditorTest, AChangeThatKeepsEveryByteIsNoStep) {
    editor.apply(QStringLiteral("Import hit boxes"), DamageImage{});
    editor.resetToLoaded();
    // Columns 13 to 18 of records 1 to 30 at 200 percent; with no record in use, no byte changes.
    editor.scale({13, 1, 18, 30}, 200);  // no record in use
    editor.beginDrag();
    editor.endDrag();
    EXPECT_EQ(editor.history().count(), 0);
    // The commands still show their results as they always do.
    EXPECT_EQ(views.takeCalls(), (Calls{"refill", "draw", "refill", "rewrite 0"}));
}

TEST_F(DocumentEditorTest, ALoadFillsTheGridBeforeKeepLoadedAndStartsANewHistory) {
    TempFolder folder;
    const DamageImage file = imageWith(7, 1.5f);
    folder.write("07damage.dat", file.bytes);
    editor.apply(QStringLiteral("Import hit boxes"), imageWith(2, 3.0f));
    views.takeCalls();

    // A failed load leaves both the history and the views untouched, and the earlier import step
    // stays.
    EXPECT_FALSE(editor.load(folder.path("missing.dat")));
    EXPECT_EQ(editor.history().count(), 1);
    EXPECT_EQ(views.takeCalls(), Calls{});

    EXPECT_TRUE(editor.load(folder.path("07damage.dat")));
    EXPECT_EQ(views.takeCalls(), Calls{"refill"});
    EXPECT_EQ(views.loadedAtRefill, DamageImage{});  // KeepLoaded comes after the fill
    EXPECT_EQ(document.loaded(), file);
    EXPECT_EQ(editor.history().count(), 0);
    // The load emptied the history, so this undo has nothing to undo and the working image stays
    // the file's.
    editor.undo();
    EXPECT_EQ(document.working(), file);
}

TEST_F(DocumentEditorTest, UndosAndRedosAskedForDuringADragRunInTheirOrderAtItsEnd) {
    const DamageImage first = imageWith(3, 1.0f);
    editor.apply(QStringLiteral("Import hit boxes"), first);
    views.takeCalls();
    editor.beginDrag();
    dragTo(4.0f);
    const DamageImage dragged = document.working();
    // During a drag these requests are only queued: the working image stays the dragged one, and
    // no view is asked for anything.
    editor.undo();
    editor.redo();
    editor.undo();
    EXPECT_EQ(document.working(), dragged);
    EXPECT_EQ(views.takeCalls(), Calls{});

    // At the end the drag first becomes its own step, and then undo, redo and undo run in order
    // (first, dragged, first), each with a refill and a draw, which leaves the drag to redo.
    editor.endDrag();
    EXPECT_EQ(document.working(), first);
    EXPECT_EQ(views.takeCalls(), (Calls{"refill", "draw", "refill", "draw", "refill", "draw"}));
    EXPECT_EQ(editor.history().redoText(), "Drag");
    editor.redo();
    EXPECT_EQ(document.working(), dragged);
}

TEST_F(DocumentEditorTest, AChangeDuringADragCutsItIntoTwoSteps) {
    editor.beginDrag();
    dragTo(1.0f);
    const DamageImage firstPart = document.working();
    DamageImage imported = firstPart;
    imported.record(3).setSingle(Field::col13, 8.0f);
    // An apply in mid-drag closes the drag so far as one step and adds the import as the next; the
    // rest of the drag becomes a new step.
    editor.apply(QStringLiteral("Import hit boxes"), imported);
    dragTo(2.0f);
    const DamageImage secondPart = document.working();
    editor.endDrag();

    ASSERT_EQ(editor.history().count(), 3);
    EXPECT_EQ(editor.history().text(0), "Drag");
    EXPECT_EQ(editor.history().text(1), "Import hit boxes");
    EXPECT_EQ(editor.history().text(2), "Drag");
    EXPECT_EQ(document.working(), secondPart);
    // Undo walks back through the three steps: the second drag part returns to imported, the
    // import to firstPart, and the first drag part to the empty image.
    for (const DamageImage& before : {imported, firstPart, DamageImage{}}) {
        editor.undo();
        EXPECT_EQ(document.working(), before);
    }
}

TEST_F(DocumentEditorTest, TheWorkingImageIsWrittenByADragOnlyWhileItIsUnderWay) {
    EXPECT_THROW(editor.draggedImage(), std::logic_error);
    editor.beginDrag();
    editor.endDrag();
    EXPECT_THROW(editor.draggedImage(), std::logic_error);
}

}  // namespace
}  // namespace dmg::test
