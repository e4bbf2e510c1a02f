#pragma once

#include <string_view>

#include "exchange/MeshAxes.h"

namespace dmg::exchange {

// The texts of a mesh's placement on a command line.

// "y" or "z"; anything else throws ValueError saying what it must be ("must be y or z, not ...").
UpAxis parseUpAxis(std::string_view text);
// A finite factor above zero in the dump's decimal forms; anything else throws ValueError.
float parseMeshScale(std::string_view text);

}  // namespace dmg::exchange
