#pragma once

// Reading files: the load of a damage file and the one read loop that every reader shares.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "FileSystem.h"
#include "RecordLayout.h"

namespace dmg {

using ImageBytes = std::array<std::uint8_t, kImageSize>;

// A descriptor that is closed on every road out; only the close asked for by name reports.
class OpenFile {
  public:
    OpenFile(FileSystem& files, int fd) : files_(files), fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { closeQuietly(); }  // an earlier failure is the one the user hears of

    int fd() const { return fd_; }

    void closeQuietly() {
        if (fd_ >= 0) {
            files_.close(std::exchange(fd_, -1));
        }
    }

    // 0 or the errno of a failed close; the descriptor is gone either way, never closed twice.
    int close() { return files_.close(std::exchange(fd_, -1)); }

    // Hands the descriptor on, to be closed by its new keeper.
    int release() { return std::exchange(fd_, -1); }

  private:
    FileSystem& files_;
    int fd_;
};

struct ReadOutcome {
    std::size_t count = 0;
    int error = 0;  // the errno of a failed read; count then says what was read before it
};

// The one read loop over the file layer: reads until the buffer is full or the file ends,
// retrying interrupted reads, since a pipe-like short read is not the end. Each reader turns a
// failure into its own text.
ReadOutcome readUpTo(FileSystem& files, int fd, std::span<std::uint8_t> buffer);

// readUpTo with a failure thrown as dmg::Error with the user's text for reading.
std::size_t readAllOrThrow(FileSystem& files, int fd, std::span<std::uint8_t> buffer);

// Opens the file, reads its first 2110 bytes into bytes and closes it. A failure throws
// dmg::Error with the user's text; bytes may then hold part of the file.
void readImageFile(FileSystem& files, const std::string& path, ImageBytes& bytes);

// The same from a descriptor open at the file's start, which stays open.
void readImageFrom(FileSystem& files, int fd, ImageBytes& bytes);

// At most count bytes from the start of the file, read chunk by chunk, so that memory follows
// the file's size rather than count: a reader that asks for its limit and one byte more tells a
// file of the limit from a longer one. A failed open, read or close throws dmg::Error with the
// user's text for reading.
std::string readFileStart(FileSystem& files, const std::string& path, std::size_t count);

}  // namespace dmg
