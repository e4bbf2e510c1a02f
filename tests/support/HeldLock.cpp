/*
 * Opens the file read-only and takes an exclusive non-blocking flock on that descriptor; if the
 * open or the lock fails, it closes the descriptor and throws.
 */
#include "tests/support/HeldLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <stdexcept>

namespace dmg::test {

HeldLock::HeldLock(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0 || flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        release();
        throw std::runtime_error("cannot lock " + path);
    }
}

void HeldLock::release() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

}  // namespace dmg::test
