#pragma once

#include <string>
#include <vector>

namespace dmg::cli {

struct Command;

// dmgtool export: the hit boxes as a glTF scene, written through the damage file's save.
const Command& ExportCommand();

// The caption of each record, 1 to 30 at index 0 to 29, from a row caption file as the grid
// reads it (its first line is the grid's corner). Without a path, the file "DM Row Headers.txt"
// in the executable's folder, where the editor finds it; when that file is missing every
// caption is empty. A path given that cannot be read throws dmg::Error.
std::vector<std::string> recordCaptions(const std::string* path);

}  // namespace dmg::cli
