#include "UpdateLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <utility>

namespace dmg {

namespace {

// The files this process holds a lock on; flock locks of two descriptors of one process would
// otherwise wait for each other.
std::set<UpdateLock::FileIdentity>& heldByThisProcess() {
    static std::set<UpdateLock::FileIdentity> held;
    return held;
}

UpdateLock::FileIdentity identityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

// A descriptor of the regular file that path names, opened for nothing but the lock, and that
// file's identity; -1 where there is none or it cannot be opened.
int openForLocking(const std::string& path, UpdateLock::FileIdentity& identity) {
    // O_NONBLOCK: opening a FIFO put in the file's place must not wait for a writer.
    constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0 && errno == EACCES) {
        fd = ::open(path.c_str(), O_WRONLY | kFlags);  // a file its owner may write, not read
    }
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    identity = identityOf(info);
    return fd;
}

bool lockExclusively(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// True when the locked file is still the one path names: a save that renamed a new file over it
// while this run waited leaves the lock on a file nobody will write again.
bool stillNamedBy(const UpdateLock::FileIdentity& locked, const std::string& path) {
    struct stat named {};
    return ::stat(path.c_str(), &named) == 0 && identityOf(named) == locked;
}

}  // namespace

UpdateLock::UpdateLock(const std::string& path) {
    for (;;) {
        FileIdentity identity{};
        const int fd = openForLocking(path, identity);
        if (fd < 0) {
            return;
        }
        if (heldByThisProcess().count(identity) != 0 || !lockExclusively(fd)) {
            ::close(fd);
            return;
        }
        if (stillNamedBy(identity, path)) {
            heldByThisProcess().insert(identity);
            fd_ = fd;
            identity_ = identity;
            return;
        }
        ::close(fd);  // closing drops the lock on the replaced file; take the new one's
    }
}

UpdateLock::~UpdateLock() {
    if (fd_ >= 0) {
        heldByThisProcess().erase(identity_);
        ::close(fd_);
    }
}

}  // namespace dmg
