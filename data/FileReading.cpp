#include "FileReading.h"

#include <cerrno>

namespace dmg {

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

}  // namespace dmg
