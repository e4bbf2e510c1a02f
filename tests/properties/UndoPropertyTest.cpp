#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QSlider>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "EditorDriver.h"
#include "ImageDifferences.h"
#include "RandomImages.h"
#include "SystemMessages.h"
#include "data/DamageDocument.h"
#include "data/Error.h"
#include "numbers/CellText.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

using hitbox::CornerKind;
using Window = EditorDriver::Window;

constexpr std::array<Field, 4> kScaledFields{Field::col13, Field::col14, Field::col16,
                                             Field::col18};

// What the editor must show, kept apart from it: the history as a plain list of images and a
// position in it, and the texts of the grid's data cells.
class EditorModel {
  public:
    EditorModel(const DamageImage& file, const DamageImage& loaded)
        : images_{file}, loaded_(loaded) {
        refill();
    }

    const DamageImage& current() const { return images_[position_]; }
    const DamageImage& loaded() const { return loaded_; }

    // A new working image: a step where it differs from the current one. Later steps go.
    void change(const DamageImage& after) {
        if (after == current()) {
            return;
        }
        images_.resize(position_ + 1);
        images_.push_back(after);
        ++position_;
    }
    // False where there is no step to undo or redo.
    bool undo() { return position_ > 0 ? (--position_, true) : false; }
    bool redo() { return canRedo() ? (++position_, true) : false; }
    bool canRedo() const { return position_ + 1 < images_.size(); }

    // FillGrid of the current image: the cells in order up to a signalling NaN. False where it
    // stopped there.
    bool refill() {
        for (int n = 1; n <= kRecordCount; ++n) {
            for (int c = 1; c <= kColumnCount; ++c) {
                try {
                    texts_[slot(c, n)] = QString::fromStdString(cellText(current().record(n), c));
                } catch (const Error&) {
                    return false;
                }
            }
        }
        return true;
    }
    void rewrite(const HandledFields& fields) {
        for (const RecordField& field : fields) {
            const int c = columnOf(field.field);
            texts_[slot(c, field.record)] =
                QString::fromStdString(cellText(current().record(field.record), c));
        }
    }

    std::optional<std::string> gridMismatch(const ui::DamageGrid& grid) const {
        for (int n = 1; n <= kRecordCount; ++n) {
            for (int c = 1; c <= kColumnCount; ++c) {
                if (grid.cell(c, n) != texts_[slot(c, n)]) {
                    return "cell (" + std::to_string(c) + ", " + std::to_string(n) + ") shows \"" +
                           grid.cell(c, n).toStdString() + "\", the model \"" +
                           texts_[slot(c, n)].toStdString() + "\"";
                }
            }
        }
        return std::nullopt;
    }

  private:
    static std::size_t slot(int c, int n) {
        return static_cast<std::size_t>((n - 1) * kColumnCount + c - 1);
    }

    std::vector<DamageImage> images_;
    std::size_t position_ = 0;
    DamageImage loaded_;
    std::array<QString, kRecordCount * kColumnCount> texts_;
};

// Finite coordinates, so that every picture draws and every pick compares; now and then an odd
// value (a signalling NaN among them) in the four scaled fields, so that some scales stop.
DamageImage randomFile(std::mt19937& random) {
    DamageImage image = RandomImage(random, {.inUseShare = 0.8});
    for (int n = 1; n <= kRecordCount; ++n) {
        for (const Field field : kScaledFields) {
            if (RandomChance(random, 0.03)) {
                image.record(n).setSingleBits(field, OddSingleBits(random));
            }
        }
    }
    return image;
}

constexpr const char* kUndoKeys[] = {"Ctrl+Z"};
constexpr const char* kRedoKeys[] = {"Ctrl+Shift+Z", "Ctrl+Y"};

class UndoProperty : public testing::TestWithParam<std::uint32_t> {
  protected:
    void loadRandomFile() {
        const DamageImage file = randomFile(random);
        folder.write("00damage.dat", file.bytes);
        editor.load(folder.path("00damage.dat"));
        // A file the grid cannot show stops the load before KeepLoaded.
        const bool shown = editor.takeErrors().isEmpty();
        model.emplace(file, shown ? file : DamageImage{});
        ASSERT_EQ(editor.document.working(), file);
        ASSERT_EQ(editor.document.loaded(), model->loaded());
    }

    void scale() {
        const int top = RandomBetween(random, 1, kRecordCount);
        const int left = RandomBetween(random, 1, kColumnCount);
        const CellBlock block{left, top, RandomBetween(random, left, kColumnCount),
                              RandomBetween(random, top, kRecordCount)};
        const int percent = RandomBetween(random, 1, 400);
        // The scale itself is ScaleBlock's, tested on its own: here it tells what the step is.
        DamageDocument oracle;
        oracle.working() = model->current();
        HandledFields handled;
        try {
            handled = oracle.ScaleBlock(block, percent);
        } catch (const ScaleStopped& stopped) {
            handled = stopped.handled();
        }
        editor.scale(block, percent);
        model->change(oracle.working());
        model->rewrite(handled);
    }

    // Presses on a corner or point of a record in use, moves, and releases; now and then an undo
    // or a redo is pressed meanwhile, which waits for the release.
    void drag() {
        const int n = RandomBetween(random, 1, kRecordCount);
        const auto kind = static_cast<CornerKind>(RandomBetween(random, 1, 3));
        const std::optional<QPoint> from = editor.pixelOf(n, kind);
        if (!from || !model->current().record(n).isInUse()) {
            return;
        }
        std::vector<bool> waiting;  // true for an undo
        editor.press(*from);
        if (editor.viewer->viewerState().editRecord == -1) {
            editor.release(*from);  // picked nothing: no drag, but the release refills the grid
            model->refill();
            return;
        }
        QPoint at = *from;
        for (int moves = RandomBetween(random, 1, 3); moves > 0; --moves) {
            at += QPoint(RandomBetween(random, -30, 30), RandomBetween(random, -30, 30));
            editor.moveTo(at);
            if (RandomChance(random, 0.2)) {
                const bool undo = RandomChance(random, 0.7);
                pressHistoryKey(undo);
                // Undo takes back at least the drag; a greyed Redo takes no key.
                if (undo || model->canRedo()) {
                    waiting.push_back(undo);
                }
            }
        }
        const DamageImage dragged = editor.document.working();
        editor.release(at);
        model->change(dragged);
        for (const bool undo : waiting) {
            if ((undo ? model->undo() : model->redo()) && !model->refill()) {
                return;  // the release ends at the error
            }
        }
        model->refill();
    }

    void reset(bool fromViewer) {
        fromViewer ? editor.resetFromViewer() : editor.resetFromMainWindow();
        model->change(model->loaded());
        model->refill();
    }

    // An undo (or a redo) by a key in either window or by the grid's menu.
    void pressHistoryKey(bool undo) {
        const Window window = RandomChance(random, 0.5) ? Window::Main : Window::Viewer;
        if (RandomChance(random, 0.25)) {
            const QList<QAction*> items = editor.gridMenuItems();
            (undo ? items.at(0) : items.at(1))->trigger();
        } else {
            editor.pressKey(
                window, QKeySequence(undo ? kUndoKeys[0] : kRedoKeys[RandomBetween(random, 0, 1)]));
        }
    }

    // An undo or a redo: the image and the grid follow the model; nothing else changes.
    void moveInHistory(bool undo) {
        const QString caption = editor.form->windowTitle();
        const int slider = editor.form->percbar->value();
        const CellBlock selection = editor.form->dmgdat->selection();
        const hitbox::ViewerState view = editor.viewer->viewerState();
        pressHistoryKey(undo);
        const bool moved = undo ? model->undo() : model->redo();
        const bool filled = !moved || model->refill();
        const QStringList errors = editor.takeErrors();
        EXPECT_EQ(errors.isEmpty(), filled) << errors.join(", ").toStdString();
        EXPECT_EQ(editor.form->windowTitle(), caption);
        EXPECT_EQ(editor.form->percbar->value(), slider);
        EXPECT_EQ(editor.form->dmgdat->selection(), selection);
        EXPECT_EQ(editor.viewer->viewerState().currentView, view.currentView);
        EXPECT_EQ(editor.viewer->viewerState().zoomValue, view.zoomValue);
    }

    std::mt19937 random{GetParam()};
    TempFolder folder{"dmgundoprop", Storage::Memory};
    EditorDriver editor;
    std::optional<EditorModel> model;
};

TEST_P(UndoProperty, TheImageAndTheGridFollowAPlainListOfImages) {
    loadRandomFile();
    int moves = 0;
    for (int action = 0; action < 150; ++action) {
        const int kind = RandomBetween(random, 0, 9);
        SCOPED_TRACE("action kind " + std::to_string(kind));
        switch (kind) {
            case 0:
            case 1:
                scale();
                break;
            case 2:
            case 3:
                drag();
                break;
            case 4:
                reset(false);
                break;
            case 5:
                reset(true);
                break;
            case 6:
            case 7:
            case 8:
                moveInHistory(true);
                ++moves;
                break;
            default:
                moveInHistory(false);
                ++moves;
                break;
        }
        editor.takeErrors();
        ASSERT_EQ(editor.document.working(), model->current())
            << "after action " << action << ": "
            << Describe(DifferencesBetween(model->current(), editor.document.working()).fields);
        ASSERT_EQ(model->gridMismatch(*editor.form->dmgdat), std::nullopt)
            << "after action " << action;
        ASSERT_EQ(editor.document.loaded(), model->loaded()) << "after action " << action;
    }
    EXPECT_GT(moves, 30);
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoProperty, testing::Range(1u, 9u));

}  // namespace
}  // namespace dmg::test
