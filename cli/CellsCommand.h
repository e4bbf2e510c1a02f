#pragma once

#include <string>

#include "data/DamageImage.h"

namespace dmg::cli {

// The 30 records as the editor's grid shows them: per record one line of its 22 cell texts,
// separated by tabs. A signalling NaN throws, as it stops the grid.
std::string cellsText(const DamageImage& image);

}  // namespace dmg::cli
