#include "UpdateLock.h"

#include <cerrno>
#include <set>
#include <string>
#include <thread>

#include "Error.h"
#include "FileError.h"

namespace dmg {

namespace {

// The files this process holds a lock on; flock locks of two descriptors of one process would
// otherwise wait for each other.
std::set<FileIdentity>& heldByThisProcess() {
    static std::set<FileIdentity> held;
    return held;
}

// Errors of the open that leave nothing to lock: no file there, a file that may be neither read
// nor written (the save refuses it on its own), or something other than a regular file.
bool leavesNothingToLock(int error) {
    return error == ENOENT || error == EACCES || error == EPERM || error == EROFS ||
           error == EISDIR || error == ENXIO || error == ETXTBSY;
}

// A file system without flock: its files are saved as they would be without the lock.
bool offersNoLocks(int error) {
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP;
}

void check(int error) {
    if (error != 0) {
        throw Error(fileErrorMessage(error, FileAccess::Writing));
    }
}

std::string inUseMessage(std::chrono::milliseconds waited) {
    if (waited.count() == 0) {
        return msg::kFileInUse;
    }
    const auto seconds = std::chrono::round<std::chrono::seconds>(waited).count();
    return std::string(msg::kFileInUse) + " (waited " + std::to_string(seconds) + " s)";
}

}  // namespace

UpdateLock::UpdateLock(FileSystem& files, const std::string& path)
    : files_(files), target_(files, path) {
    inUse_ = !attempt();
}

UpdateLock::UpdateLock(FileSystem& files, const std::string& path, const LockWait& wait)
    : UpdateLock(files, path) {
    std::chrono::milliseconds waited{0};
    bool noticed = false;
    while (inUse_) {
        if (wait.limit && waited >= *wait.limit) {
            throw Error(inUseMessage(waited));
        }
        if (!noticed && waited >= kLockNoticeAfter && wait.noticeWaiting) {
            wait.noticeWaiting(path);
            noticed = true;
        }
        const std::chrono::milliseconds step =
            wait.limit ? std::min(kLockRetryPause, *wait.limit - waited) : kLockRetryPause;
        if (wait.pause) {
            wait.pause(step);
        } else {
            std::this_thread::sleep_for(step);
        }
        waited += step;
        inUse_ = !attempt();
    }
}

UpdateLock::~UpdateLock() {
    if (heldHere_) {
        heldByThisProcess().erase(*identity_);
    }
    if (fd_ >= 0) {
        files_.close(fd_);  // drops the lock
    }
}

bool UpdateLock::attempt() {
    // Until the file locked is the one the name stands for: a save that renamed a new file over
    // it while this one waited leaves the lock on a file nobody will write again.
    for (;;) {
        const UpdatedFile opened = files_.openForLockingAt(target_.folder(), target_.name());
        if (opened.error != 0) {
            // The target's links were followed: a link under its name now was put there since,
            // and reading through it would read another file than the one saved.
            if (opened.error == ELOOP) {
                throw Error(msg::kFileChanged);
            }
            if (leavesNothingToLock(opened.error)) {
                return true;
            }
            check(opened.error);
        }
        OpenFile file(files_, opened.fd);
        const FileStatus status = files_.statusOf(file.fd());
        check(status.error);
        const bool heldAlready = heldByThisProcess().contains(status.identity);
        if (!heldAlready) {
            const int error = files_.tryLock(file.fd());
            if (error == EWOULDBLOCK) {
                return false;
            }
            if (error != 0 && !offersNoLocks(error)) {
                check(error);
            }
        }
        const FileStatus named = files_.statusAt(target_.folder(), target_.name());
        if (named.error != ENOENT) {
            check(named.error);
        }
        if (named.error == 0 && named.identity == status.identity) {
            identity_ = status.identity;
            readable_ = opened.readable;
            heldHere_ = !heldAlready;
            if (heldHere_) {
                heldByThisProcess().insert(status.identity);
            }
            fd_ = file.release();
            return true;
        }
    }
}

}  // namespace dmg
