#pragma once

#include <string>

#include "data/DamageImage.h"

namespace dmg::cli {

// Reads a damage file through the document's load, as the editor does. A path that names no
// existing file throws dmg::Error "PATH does not exist"; a failed read throws the system's text.
DamageImage LoadDamageFile(const std::string& path);

// Writes the image with the document's safe save: on failure the old file stays as it was.
void SaveDamageFile(const DamageImage& image, const std::string& path);

// "PATH does not exist", the message for a missing input of any kind.
std::string MissingFileMessage(const std::string& path);

}  // namespace dmg::cli
