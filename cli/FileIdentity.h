#pragma once

#include <optional>
#include <span>
#include <string>

#include "data/FileSystem.h"

namespace dmg::cli {

// The identity of the file that path names after its links; nullopt where there is none.
std::optional<FileIdentity> identityOf(const std::string& path);

// True when both paths name one file, or, where either names nothing yet, are the same text.
bool nameTheSameFile(const std::string& a, const std::string& b);

// Throws UsageError where output names the same file as any of inputs, so that a command never
// writes over a file it reads: checked before any file is touched.
void refuseOutputThatIsAnInput(const std::string& output, std::span<const std::string> inputs);

}  // namespace dmg::cli
