#include "TextFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "DamageFiles.h"
#include "data/Error.h"
#include "data/FileError.h"
#include "data/PosixFileSystem.h"

namespace dmg::cli {

namespace {

[[noreturn]] void throwReadError(int error) {
    throw Error(fileErrorMessage(error, FileAccess::Reading));
}

// Reads until the end of the file or until the buffer is full; returns the count read.
std::size_t readUpTo(FileSystem& files, int fd, std::span<std::uint8_t> buffer) {
    std::size_t total = 0;
    while (total < buffer.size()) {
        const FileResult result = files.read(fd, buffer.subspan(total));
        if (result.error != 0) {
            files.close(fd);
            throwReadError(result.error);
        }
        if (result.value == 0) {
            break;
        }
        total += static_cast<std::size_t>(result.value);
    }
    return total;
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path, std::size_t limit) {
    FileSystem& files = posixFileSystem();
    if (!files.isExistingFile(path)) {
        throw MissingFileError(path);
    }
    const FileResult opened = files.openForReading(path);
    if (opened.error != 0) {
        throwReadError(opened.error);
    }
    const int fd = static_cast<int>(opened.value);
    // Chunk by chunk, so that memory follows the file's size rather than the limit; one byte
    // beyond the limit tells a file of exactly limit bytes from a longer one.
    std::string text;
    std::array<std::uint8_t, 64 * 1024> chunk;
    while (text.size() <= limit) {
        const std::size_t wanted = std::min(chunk.size(), limit + 1 - text.size());
        const std::size_t count = readUpTo(files, fd, std::span(chunk.data(), wanted));
        text.append(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count));
        if (count < wanted) {
            break;
        }
    }
    if (const int error = files.close(fd); error != 0) {
        throwReadError(error);
    }
    if (text.size() > limit) {
        return std::nullopt;
    }
    return text;
}

}  // namespace dmg::cli
