/*
 * Reads a whole text file up to a byte limit, refusing a longer file after reading only one byte
 * past it.
 */
#include "TextFile.h"

#include "DamageFiles.h"
#include "data/FileReading.h"
#include "data/PosixFileSystem.h"

namespace dmg::cli {

std::optional<std::string> readTextFile(FileSystem& files, const std::string& path,
                                        std::size_t limit) {
    if (!files.isExistingFile(path)) {
        throw MissingFileError(path);
    }
    // With limit 10, a 10-byte file yields 10 bytes, while any longer file yields 11 and so
    // nullopt.
    std::string text = readFileStart(files, path, limit + 1);
    if (text.size() > limit) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> readTextFile(const std::string& path, std::size_t limit) {
    return readTextFile(posixFileSystem(), path, limit);
}

}  // namespace dmg::cli
