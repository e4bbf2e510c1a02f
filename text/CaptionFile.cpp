#include "CaptionFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "CaptionEncoding.h"
#include "CaptionPlacer.h"
#include "data/Error.h"

namespace dmg {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

// Owns the descriptor so that every way out of the read closes it.
class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(int fd) : fd_(fd) {}
    ReadOnlyFile(ReadOnlyFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(ReadOnlyFile&&) = delete;
    ~ReadOnlyFile() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    int fd() const { return fd_; }

  private:
    int fd_;
};

bool isRegularFile(const struct stat& status) {
    return S_ISREG(status.st_mode);
}

// A folder, FIFO or device is no caption file; O_NONBLOCK keeps a FIFO from blocking the open,
// and the second check catches a file swapped between the two calls.
ReadOnlyFile openCaptionFile(const std::string& path) {
    const Error cannotOpen("Cannot open file " + path);
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !isRegularFile(status)) {
        throw cannotOpen;
    }
    ReadOnlyFile file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd() < 0 || fstat(file.fd(), &status) != 0 || !isRegularFile(status)) {
        throw cannotOpen;
    }
    return file;
}

}  // namespace

std::vector<std::string> ReadCaptionCells(const std::string& path, std::size_t cellCount) {
    const ReadOnlyFile file = openCaptionFile(path);
    CaptionPlacer placer(cellCount);
    std::vector<char> chunk(kChunkSize);
    for (bool wanted = true; wanted;) {
        const ssize_t count = read(file.fd(), chunk.data(), chunk.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Error("I/O error " + std::to_string(errno));
        }
        if (count == 0) {
            break;
        }
        wanted = placer.feed(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
    }
    return captionsAsUtf8(placer.finish());
}

std::vector<std::string> PlaceCaptionLines(std::string_view text, std::size_t cellCount) {
    CaptionPlacer placer(cellCount);
    placer.feed(text);
    return placer.finish();
}

}  // namespace dmg
