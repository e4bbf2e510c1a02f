#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "FileReading.h"
#include "FileSystem.h"
#include "SaveTarget.h"

namespace dmg {

// How long taking a lock waits while another program holds it.
struct LockWait {
    // The longest wait; zero gives up at once, nullopt waits without end.
    std::optional<std::chrono::milliseconds> limit = std::chrono::milliseconds::zero();
    // Called once, when the wait has lasted kLockNoticeAfter, with the path as given: to tell
    // the user why nothing happens. May be empty.
    std::function<void(const std::string& path)> noticeWaiting;
    // Sleeps between two attempts; empty sleeps for real. Tests pass one that only counts.
    std::function<void(std::chrono::milliseconds)> pause;
};

inline constexpr std::chrono::milliseconds kLockRetryPause{50};
inline constexpr std::chrono::milliseconds kLockNoticeAfter{500};

// An exclusive advisory lock (flock) on the file a save writes, held for the lock's lifetime, so
// that two programs that read, change and write one file take turns instead of losing an
// update. The lock finds the file once (SaveTarget); a save given the lock writes that very
// file, and re-checks before its rename that the name still stands for the file it locked.
//
//     UpdateLock lock(files, path);        // one attempt, which never waits
//     if (lock.inUse()) { ... }            // another program holds it: try again later with a
//                                          // new UpdateLock; nothing was touched
//     UpdateLock lock(files, path, wait);  // tries again after short pauses as wait says, and
//                                          // throws dmg::Error "File in use by another
//                                          // program" when it gives up
//     saveFile(files, lock, bytes);        // Save.h
//
// A program whose event loop must not wait (the editor) makes single attempts from a timer
// until one succeeds or the user gives up, then saves: the save finds the lock held by this
// process and does not take it twice. Nothing is locked where there is no regular file to lock
// (a name still to be created, a folder, a device), where the file cannot be opened at all,
// or on a file system without locks: the save then goes on, or reports on its own. Throws
// dmg::Error where the path cannot be saved at all ("Invalid filename", "Too many open files").
class UpdateLock {
  public:
    UpdateLock(FileSystem& files, const std::string& path);
    UpdateLock(FileSystem& files, const std::string& path, const LockWait& wait);
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;
    ~UpdateLock();

    // Another program holds the lock: nothing is locked.
    bool inUse() const { return inUse_; }
    const SaveTarget& target() const { return target_; }
    // The locked file: its identity and a descriptor of it, open at its start, for reading where
    // readable(); nullopt and -1 where nothing is locked.
    const std::optional<FileIdentity>& identity() const { return identity_; }
    int fd() const { return fd_; }
    bool readable() const { return readable_; }

  private:
    // False where another program holds the lock.
    bool attempt();

    FileSystem& files_;
    SaveTarget target_;
    int fd_ = -1;
    bool readable_ = false;
    std::optional<FileIdentity> identity_;
    bool heldHere_ = false;  // this lock took it, rather than one before it in this process
    bool inUse_ = false;
};

}  // namespace dmg
