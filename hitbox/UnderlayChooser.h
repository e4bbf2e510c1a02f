#pragma once

#include <QString>
#include <optional>

#include "exchange/MeshAxes.h"

namespace dmg::hitbox {

// A mesh file to show under the boxes and how its axes become the model's.
struct UnderlayRequest {
    QString path;
    exchange::MeshPlacement placement;
};

// How the viewer asks which mesh to show. The Qt implementation opens a file dialog; tests use a
// scripted one, so that no modal dialog ever blocks a test.
class UnderlayChooser {
  public:
    virtual ~UnderlayChooser() = default;
    // The chosen file with its up axis (none: the format's rule) and scale; nullopt when the user
    // cancels. A placement that cannot be used throws dmg::Error saying why.
    virtual std::optional<UnderlayRequest> chooseUnderlay() = 0;
};

}  // namespace dmg::hitbox
