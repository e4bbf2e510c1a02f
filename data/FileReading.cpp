#include "FileReading.h"

#include <cerrno>

#include "Error.h"
#include "FileError.h"

namespace dmg {

namespace {

[[noreturn]] void failReading(int error) {
    throw Error(fileErrorMessage(error, FileAccess::Reading));
}

}  // namespace

ReadOutcome readUpTo(FileSystem& files, int fd, std::span<std::uint8_t> buffer) {
    ReadOutcome outcome;
    while (outcome.count < buffer.size()) {
        const FileResult read = files.read(fd, buffer.subspan(outcome.count));
        if (read.error == EINTR) {
            continue;
        }
        if (read.error != 0) {
            outcome.error = read.error;
            break;
        }
        if (read.value == 0) {
            break;
        }
        outcome.count += static_cast<std::size_t>(read.value);
    }
    return outcome;
}

std::size_t readAllOrThrow(FileSystem& files, int fd, std::span<std::uint8_t> buffer) {
    const ReadOutcome read = readUpTo(files, fd, buffer);
    if (read.error != 0) {
        failReading(read.error);
    }
    return read.count;
}

void readImageFrom(FileSystem& files, int fd, ImageBytes& bytes) {
    if (readAllOrThrow(files, fd, bytes) < bytes.size()) {
        throw Error(msg::kReadBeyondEnd);
    }
}

void readImageFile(FileSystem& files, const std::string& path, ImageBytes& bytes) {
    const FileResult opened = files.openForReading(path);
    if (opened.error != 0) {
        failReading(opened.error);
    }
    OpenFile file(files, static_cast<int>(opened.value));
    readImageFrom(files, file.fd(), bytes);
    if (const int error = file.close(); error != 0) {
        failReading(error);
    }
}

}  // namespace dmg
