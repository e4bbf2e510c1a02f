#pragma once

#include "hitbox/UnderlayChooser.h"

class QWidget;

namespace dmg::hitbox {

// The file dialog for mesh files, with two fields of its own below the file name: the up axis
// ("By the file's format", "Y", "Z"; object name "upAxis") and the scale ("scale"). Qt's own
// dialog, since a platform's native one takes no extra fields.
class UnderlayDialog : public UnderlayChooser {
  public:
    explicit UnderlayDialog(QWidget& parent) : parent_(parent) {}
    std::optional<UnderlayRequest> chooseUnderlay() override;

  private:
    QWidget& parent_;
};

}  // namespace dmg::hitbox
