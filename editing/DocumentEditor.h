#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <optional>
#include <string>
#include <vector>

#include "data/CellBlock.h"
#include "data/DamageDocument.h"
#include "editing/ImageViews.h"

namespace dmg::editing {

// The editing layer: every change a user makes to the working image goes through here, as one
// step of the history that holds the image before and after it and a name the user reads
// ("Undo Change dmg"). A change that leaves every byte as it was is no step. A load is no step
// either: it starts a new history. After each change the views follow it as that command does.
//
// A command of its own (an import, say) changes the image with apply(name, newImage): one step,
// the grid refilled and a shown viewer drawn, exactly as an undo or a redo shows its image.
class DocumentEditor : public QObject {
    Q_OBJECT

  public:
    static constexpr int kStepLimit = 1000;  // the oldest step goes first
    static inline const QString kScaleStep = QStringLiteral("Change dmg");
    static inline const QString kDragStep = QStringLiteral("Drag");
    static inline const QString kResetStep = QStringLiteral("Reset");
    static inline const QString kImportStep = QStringLiteral("Import hit boxes");

    // Both must outlive the editor.
    DocumentEditor(DamageDocument& document, ImageViews& views);

    const DamageDocument& document() const { return document_; }
    const DamageImage& working() const { return document_.working(); }
    const QUndoStack& history() const { return history_; }

    // The load: LoadImage, the grid refilled (FillGrid), KeepLoaded, in this order, and a new
    // history once the working image holds the file. False, with nothing changed, where path
    // names no existing file. A failed read throws and changes nothing; a grid that cannot be
    // filled throws before KeepLoaded, so the loaded image stays the previous one.
    bool load(const std::string& path);

    // "Change dmg": ScaleBlock, then the cells of the fields it handled rewritten. A scale that
    // stops at an error keeps what it changed, as a step, and throws after the rewrite.
    void scale(const CellBlock& block, int percent);

    // Reset, in the main window and in the viewer alike: the loaded image copied back, then the
    // grid refilled.
    void resetToLoaded();

    // Any other change of the working image: newImage becomes the working image as the step
    // name, then the grid is refilled and a shown viewer draws.
    void apply(const QString& name, const DamageImage& newImage);

    // A drag, from the press that picked a corner or point to the release: the viewer writes
    // into draggedImage() between beginDrag() and endDrag(), and the whole drag is one step.
    // Undos and redos asked for meanwhile wait, and run at endDrag() in their order, so an undo
    // can be asked for during any drag: it takes back the drag itself. beginDrag() during a drag
    // changes nothing; endDrag() without one only runs what waits.
    void beginDrag();
    DamageImage& draggedImage();
    void endDrag();
    bool dragging() const { return dragStart_.has_value(); }

    // The working image becomes the one before the last step (after the next one); the grid is
    // refilled and a shown viewer draws. Nothing happens where there is no such step.
    void undo();
    void redo();

  signals:
    // A drag began or ended.
    void draggingChanged();

  private:
    enum class HistoryMove { Undo, Redo };

    template <typename Change>
    void change(const QString& name, Change&& makeChange);
    void record(const QString& name, const DamageImage& before);
    void move(HistoryMove direction);
    // A new working image that no command of the two windows made: the grid and a shown viewer
    // show it.
    void showNewImage();

    DamageDocument& document_;
    ImageViews& views_;
    QUndoStack history_;
    // The working image at the press of a drag under way.
    std::optional<DamageImage> dragStart_;
    std::vector<HistoryMove> waiting_;
};

}  // namespace dmg::editing
