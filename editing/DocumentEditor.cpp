#include "editing/DocumentEditor.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "editing/ImageStep.h"

namespace dmg::editing {

DocumentEditor::DocumentEditor(DamageDocument& document, ImageViews& views)
    : document_(document), views_(views) {
    history_.setUndoLimit(kStepLimit);
}

bool DocumentEditor::load(const std::string& path) {
    if (!document_.LoadImage(path)) {
        return false;
    }
    // The old steps lead to images of another file.
    history_.clear();
    if (dragStart_) {
        dragStart_ = working();
    }
    views_.refillGrid();
    document_.KeepLoaded();
    return true;
}

void DocumentEditor::scale(const CellBlock& block, int percent) {
    HandledFields handled;
    std::exception_ptr stop;
    change(kScaleStep, [&] {
        try {
            handled = document_.ScaleBlock(block, percent);
        } catch (const ScaleStopped& stopped) {
            handled = stopped.handled();
            stop = std::current_exception();
        }
    });
    views_.rewriteCells(handled);
    if (stop) {
        std::rethrow_exception(stop);
    }
}

void DocumentEditor::resetToLoaded() {
    change(kResetStep, [this] { document_.ResetToLoaded(); });
    views_.refillGrid();
}

void DocumentEditor::apply(const QString& name, const DamageImage& newImage) {
    change(name, [&] { document_.working() = newImage; });
    showNewImage();
}

// A change made while a drag is under way (a key press in the other window, say) cuts the drag
// in two: what it moved before becomes a step of its own, and it goes on from the changed image.
template <typename Change>
void DocumentEditor::change(const QString& name, Change&& makeChange) {
    if (dragStart_) {
        record(kDragStep, *dragStart_);
    }
    const DamageImage before = working();
    std::forward<Change>(makeChange)();
    record(name, before);
    if (dragStart_) {
        dragStart_ = working();
    }
}

void DocumentEditor::record(const QString& name, const DamageImage& before) {
    if (before == working()) {
        return;
    }
    // The stack runs the step's redo at once, which copies the image the working image holds.
    history_.push(new ImageStep(name, before, working(), document_.working()));
}

void DocumentEditor::beginDrag() {
    if (!dragStart_) {
        dragStart_ = working();
        emit draggingChanged();
    }
}

DamageImage& DocumentEditor::draggedImage() {
    if (!dragStart_) {
        throw std::logic_error("the working image is written by a drag only while it is under way");
    }
    return document_.working();
}

void DocumentEditor::endDrag() {
    if (dragStart_) {
        record(kDragStep, *std::exchange(dragStart_, std::nullopt));
        emit draggingChanged();
    }
    for (const HistoryMove direction : std::exchange(waiting_, {})) {
        move(direction);
    }
}

void DocumentEditor::undo() {
    move(HistoryMove::Undo);
}

void DocumentEditor::redo() {
    move(HistoryMove::Redo);
}

void DocumentEditor::move(HistoryMove direction) {
    if (dragStart_) {
        waiting_.push_back(direction);
        return;
    }
    const bool back = direction == HistoryMove::Undo;
    if (back ? !history_.canUndo() : !history_.canRedo()) {
        return;
    }
    back ? history_.undo() : history_.redo();
    showNewImage();
}

void DocumentEditor::showNewImage() {
    views_.refillGrid();
    views_.drawShownViewer();
}

}  // namespace dmg::editing
