#include "TextFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "DamageFiles.h"
#include "data/Error.h"
#include "data/FileError.h"
#include "data/FileReading.h"
#include "data/PosixFileSystem.h"

namespace dmg::cli {

namespace {

[[noreturn]] void throwReadError(int error) {
    throw Error(fileErrorMessage(error, FileAccess::Reading));
}

}  // namespace

std::optional<std::string> readTextFile(FileSystem& files, const std::string& path,
                                        std::size_t limit) {
    if (!files.isExistingFile(path)) {
        throw MissingFileError(path);
    }
    const FileResult opened = files.openForReading(path);
    if (opened.error != 0) {
        throwReadError(opened.error);
    }
    OpenFile file(files, static_cast<int>(opened.value));
    // Chunk by chunk, so that memory follows the file's size rather than the limit; one byte
    // beyond the limit tells a file of exactly limit bytes from a longer one.
    std::string text;
    std::array<std::uint8_t, 64 * 1024> chunk;
    while (text.size() <= limit) {
        const std::size_t wanted = std::min(chunk.size(), limit + 1 - text.size());
        const ReadOutcome read = readUpTo(files, file.fd(), std::span(chunk.data(), wanted));
        if (read.error != 0) {
            throwReadError(read.error);
        }
        text.append(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(read.count));
        if (read.count < wanted) {
            break;
        }
    }
    if (const int error = file.close(); error != 0) {
        throwReadError(error);
    }
    if (text.size() > limit) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> readTextFile(const std::string& path, std::size_t limit) {
    return readTextFile(posixFileSystem(), path, limit);
}

}  // namespace dmg::cli
