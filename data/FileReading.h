#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "FileSystem.h"

namespace dmg {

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

}  // namespace dmg
