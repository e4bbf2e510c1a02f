#pragma once

// The steps the saves are made of, shared by the save of one file (Save.cpp) and the save of a
// batch (SaveBatch.cpp). Internal to data/: the rest of the system saves through Save.h and
// SaveBatch.h.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "FileReading.h"
#include "FileSystem.h"
#include "UpdateLock.h"

namespace dmg::save {

// A new file in the target's folder that disappears again unless it replaced the target.
class TemporaryFile {
  public:
    // created is named relative to folder; AT_FDCWD where the target's folder is set aside and
    // created names the file by the folder's path.
    TemporaryFile(FileSystem& files, int folder, CreatedFile created);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    int fd() const { return file_.fd(); }
    int close() { return file_.close(); }

    // Once the target's folder is taken back: names the file relative to it from then on, and
    // throws dmg::Error "File changed" where the folder does not hold this very file (the path
    // led elsewhere while the folder was set aside).
    void returnToFolder(const SaveTarget& target);
    // Where a path names the file: remembers which file it is, for returnToFolder.
    void noteIdentity();

    // 0 or the errno of the refused rename over the file of that name in the folder.
    int replace(const std::string& target) {
        const int error = files_.renameAt(folder_, name_, target);
        renamed_ = error == 0;
        return error;
    }

  private:
    FileSystem& files_;
    int folder_;
    OpenFile file_;
    std::string name_;
    std::optional<FileIdentity> madeByPath_;  // the file's identity, where a path named it
    bool renamed_ = false;
};

// When the new bytes of a temporary file are made durable: at once (one file), or later by one
// flush of the whole file system (a batch).
enum class Durability { FlushEachFile, FlushedByTheCaller };

// A save on its way through a temporary file beside its target: written, closed, not renamed.
struct PendingReplacement {
    const UpdateLock* lock;                 // the target, locked
    std::optional<FileIdentity> replacing;  // the file found there; none for a new file
    std::vector<std::uint8_t> bytes;        // for an in-place write, should the rename be refused
    std::unique_ptr<TemporaryFile> temporary;
};

// Starts the save of bytes to the locked target. Where the file must be written in place
// (several names, a folder that refuses the temporary file, an owner or mode that cannot be
// kept) it is written in place at once and nothing is pending. Throws dmg::Error.
std::optional<PendingReplacement> beginSave(FileSystem& files, const UpdateLock& lock,
                                            std::span<const std::uint8_t> bytes,
                                            Durability durability);

// Renames the temporary file over its target once the name still stands for the file that was
// found there; where the rename is refused (a shared folder with the sticky bit), the target is
// written in place instead. True when it was renamed: flushing the folder is the caller's.
// Throws dmg::Error.
bool completeSave(FileSystem& files, PendingReplacement& pending);

}  // namespace dmg::save
