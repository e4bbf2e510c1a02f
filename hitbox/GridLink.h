#pragma once

#include <QString>

namespace dmg::hitbox {

// What the viewer reaches of the main window's grid; app/ wires it to the main window.
class GridLink {
  public:
    virtual ~GridLink() = default;
    // FillGrid with the working image, as every release of a mouse button over the viewer does.
    // A signalling NaN throws dmg::Error at its field.
    virtual void refillGrid() = 0;
    // The caption of record n (1 to 30): the text of the grid's cell (0, n).
    virtual QString rowCaption(int n) const = 0;
};

}  // namespace dmg::hitbox
