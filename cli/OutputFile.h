#pragma once

#include <string>
#include <string_view>

#include "data/UpdateLock.h"

namespace dmg::cli {

// The name that sends a command's output to standard output.
inline constexpr std::string_view kStandardOutput = "-";

// Writes bytes to path through the same save as a damage file: a failed write leaves the old file
// as it was, the file keeps its owner, mode and other names, and it is locked against other
// programs meanwhile, waiting as wait says. Throws dmg::Error naming path.
void writeOutputFile(const std::string& path, std::string_view bytes, const LockWait& wait);

}  // namespace dmg::cli
