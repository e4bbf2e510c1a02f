#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "FileSystem.h"
#include "RecordLayout.h"

namespace dmg {

using ImageBytes = std::array<std::uint8_t, kImageSize>;

// Opens the file, reads its first 2110 bytes into bytes and closes it. A failure throws
// dmg::Error with the user's text; bytes may then hold part of the file.
void readImageFile(FileSystem& files, const std::string& path, ImageBytes& bytes);

// Replaces the file that path names (after its links) by these 2110 bytes through a flushed
// temporary file in the same folder, keeping the file's permission bits, so that a failure
// leaves the old file as it was. Only where the folder refuses new files is the file written
// in place. A failure throws dmg::Error with the user's text.
void writeImageFile(FileSystem& files, const std::string& path, const ImageBytes& bytes);

}  // namespace dmg
