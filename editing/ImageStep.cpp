/*
 * Keeps copies of the images before and after one change; undo and redo copy one of them over the
 * referenced working image.
 */
#include "editing/ImageStep.h"

namespace dmg::editing {

ImageStep::ImageStep(const QString& name, const DamageImage& before, const DamageImage& after,
                     DamageImage& working)
    : QUndoCommand(name), before_(before), after_(after), working_(working) {}

void ImageStep::undo() {
    working_ = before_;
}

void ImageStep::redo() {
    working_ = after_;
}

}  // namespace dmg::editing
