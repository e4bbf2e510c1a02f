#pragma once

#include <sys/types.h>

#include <string>
#include <utility>

namespace dmg {

// An exclusive advisory lock (flock) on the file that path names after its links, held for the
// lock's lifetime, so that two runs that read, change and write one file take turns instead of
// losing one update. A save that renames a new file over the target replaces its inode, so the
// lock is taken again until the locked file is the one the path names.
//
// Nothing is locked where there is no regular file to lock (a name still to be created, a
// folder, a device) or where the file cannot be opened at all: the save then reports on its own.
// A lock that this process already holds on the same file is not taken twice, so a save inside
// a locked read-change-write cycle does not wait for itself.
class UpdateLock {
  public:
    explicit UpdateLock(const std::string& path);
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;
    ~UpdateLock();

    using FileIdentity = std::pair<dev_t, ino_t>;

  private:
    int fd_ = -1;
    FileIdentity identity_{};
};

}  // namespace dmg
