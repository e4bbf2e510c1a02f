/*
 * Reads files through the FileSystem layer, with readUpTo as the only loop over read and
 * readAllOrThrow turning its failure into an Error. readImageFile and readFileStart open, read and
 * close the file. If a throw leaves early, OpenFile closes quietly, so the first failure is the
 * one reported.
 */
#include "FileReading.h"

#include <algorithm>
#include <array>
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
        // An interrupted read is repeated rather than reported.
        if (read.error == EINTR) {
            continue;
        }
        if (read.error != 0) {
            outcome.error = read.error;
            break;
        }
        // Only a zero count ends the loop; a short positive count is followed by another read for
        // the rest.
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
    // A file shorter than 2110 bytes is an error; bytes past 2110 are never read.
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

std::string readFileStart(FileSystem& files, const std::string& path, std::size_t count) {
    const FileResult opened = files.openForReading(path);
    if (opened.error != 0) {
        failReading(opened.error);
    }
    OpenFile file(files, static_cast<int>(opened.value));
    std::string bytes;
    std::array<std::uint8_t, 64 * 1024> chunk;
    while (bytes.size() < count) {
        const std::size_t wanted = std::min(chunk.size(), count - bytes.size());
        const std::size_t got = readAllOrThrow(files, file.fd(), std::span(chunk.data(), wanted));
        bytes.append(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        // A short chunk means the file has ended: a 100-byte file read with count 1,000,001 stops
        // after one read of up to 65536 bytes, holding 100 bytes.
        if (got < wanted) {
            break;
        }
    }
    if (const int error = file.close(); error != 0) {
        failReading(error);
    }
    return bytes;
}

}  // namespace dmg
