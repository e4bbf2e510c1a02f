#include "TextFile.h"

#include <cstdint>
#include <span>
#include <vector>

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
        throw Error(MissingFileMessage(path));
    }
    const FileResult opened = files.openForReading(path);
    if (opened.error != 0) {
        throwReadError(opened.error);
    }
    const int fd = static_cast<int>(opened.value);
    // One byte beyond the limit tells a file of exactly limit bytes from a longer one.
    std::vector<std::uint8_t> buffer(limit + 1);
    const std::size_t count = readUpTo(files, fd, buffer);
    if (const int error = files.close(fd); error != 0) {
        throwReadError(error);
    }
    if (count > limit) {
        return std::nullopt;
    }
    return std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace dmg::cli
