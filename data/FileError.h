#pragma once

#include <string>

namespace dmg {

// ENOENT means the file is missing when it is opened for reading, but a missing folder when a
// file is created.
enum class FileAccess { Reading, Writing };

// The user's text for a failed file call with this errno, shared by load and save.
std::string fileErrorMessage(int error, FileAccess access);

// The user's text for a save that replaced its file but could not flush the folder.
std::string notFlushedMessage(int error);

}  // namespace dmg
