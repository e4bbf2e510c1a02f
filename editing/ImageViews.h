#pragma once

#include <span>

#include "data/ScaledFields.h"

namespace dmg::editing {

// What shows the working image to the user: the main window's grid and the viewer's picture.
// The editing layer has them follow each change it makes; each may throw dmg::Error, which ends
// the command there.
class ImageViews {
  public:
    virtual ~ImageViews() = default;
    // FillGrid with the working image: a signalling NaN throws at its field.
    virtual void refillGrid() = 0;
    // Rewrites the grid cells of these fields from the working image, in order.
    virtual void rewriteCells(std::span<const RecordField> fields) = 0;
    // A shown viewer draws its picture anew; a hidden one waits for the next event that draws it.
    virtual void drawShownViewer() = 0;
};

}  // namespace dmg::editing
