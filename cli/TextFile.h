#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace dmg {
class FileSystem;
}

namespace dmg::cli {

// The whole of a file of at most limit bytes; nullopt when it is longer, so that no input can
// make the tool read without bound. A missing path throws MissingFileError ("PATH does not exist"),
// a failed read the system's text ("File access denied", ...).
std::optional<std::string> readTextFile(const std::string& path, std::size_t limit);
// The same through a given file layer (tests make its calls fail).
std::optional<std::string> readTextFile(FileSystem& files, const std::string& path,
                                        std::size_t limit);

}  // namespace dmg::cli
