#pragma once

#include <QUndoCommand>

#include "data/DamageImage.h"

namespace dmg::editing {

// One step of the history: the working image before and after one change. Undoing and redoing
// copy one of the two images over the working image and do nothing else, so that they cannot
// fail.
class ImageStep : public QUndoCommand {
  public:
    ImageStep(const QString& name, const DamageImage& before, const DamageImage& after,
              DamageImage& working);

    void undo() override;
    void redo() override;

  private:
    DamageImage before_;
    DamageImage after_;
    DamageImage& working_;
};

}  // namespace dmg::editing
