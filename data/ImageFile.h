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

// Replaces the file that path names (after its links) by these 2110 bytes: a temporary file in
// the same folder, given the file's owner, group and permission bits before any byte is written,
// is flushed, renamed over the file, and the folder flushed, so that a failure or a power cut
// leaves the old file or the new one. Where the folder refuses the temporary file or its rename,
// where the owner cannot be kept, or where the file has several names, the file is written in
// place instead: never emptied first, its old bytes written back if the new ones fail. A failure
// throws dmg::Error with the user's text.
void writeImageFile(FileSystem& files, const std::string& path, const ImageBytes& bytes);

}  // namespace dmg
