#pragma once

#include <string>
#include <string_view>

namespace dmg::cli {

// The name that sends a command's output to standard output.
inline constexpr std::string_view kStandardOutput = "-";

// A save's final rename would put a regular file in the place of a device, a FIFO or a folder
// that the name (after its links) stands for; only a regular file or a name still free may be
// written. Throws dmg::Error "PATH: File access denied" (or the system's text) otherwise.
void refuseAnythingButAFile(const std::string& path);

// Writes bytes to path through a temporary file renamed over it at the end, so that a failed
// write leaves no broken file and an old one as it was. Throws dmg::Error naming path.
void writeOutputFile(const std::string& path, std::string_view bytes);

}  // namespace dmg::cli
