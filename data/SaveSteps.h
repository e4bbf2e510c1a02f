#pragma once

// The steps the saves are made of, shared by the save of one file and the save of a batch.
// Internal to data/: the rest of the system saves through ImageFile.h and SaveBatch.h.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "FileError.h"
#include "FileReading.h"
#include "FileSystem.h"
#include "ImageFile.h"

namespace dmg::save {

[[noreturn]] void fail(int error, FileAccess access);
// Throws the user's text for a failed write step; 0 is no failure.
void check(int error);

// A new file in the target's folder that disappears again unless it replaced the target.
class TemporaryFile {
  public:
    TemporaryFile(FileSystem& files, CreatedFile created);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile();

    int fd() const { return file_.fd(); }
    int close() { return file_.close(); }

    // 0 or the errno of the refused rename.
    int replace(const std::string& target) {
        const int error = files_.rename(path_, target);
        renamed_ = error == 0;
        return error;
    }

  private:
    FileSystem& files_;
    OpenFile file_;
    std::string path_;
    bool renamed_ = false;
};

int openForReading(FileSystem& files, const std::string& path);
// readUpTo (FileReading.h) with a failure thrown as the user's text for reading.
std::size_t readAllOrThrow(FileSystem& files, int fd, std::span<std::uint8_t> buffer);

// What a save keeps of the file it replaces.
struct ExistingTarget {
    mode_t permissions;
    nlink_t links;
    uid_t owner;
    gid_t group;
};

// When the new bytes of a temporary file are made durable: at once (one file), or later by one
// flush of the whole file system (a batch).
enum class Durability { FlushEachFile, FlushedByTheCaller };

// A save on its way through a temporary file beside its target: written, closed, not renamed.
struct PendingReplacement {
    std::string target;
    bool targetExists = false;
    ImageBytes bytes{};
    std::unique_ptr<TemporaryFile> temporary;
};

// Starts the save of bytes to the file that path names (after its links). Where the file must be
// written in place (several names, a folder that refuses the temporary file, an owner that
// cannot be kept) it is written in place at once and nothing is pending. Throws dmg::Error.
std::optional<PendingReplacement> beginSave(FileSystem& files, const std::string& path,
                                            const ImageBytes& bytes, Durability durability);

// Renames the temporary file over its target; where the rename is refused (a shared folder with
// the sticky bit), the target is written in place instead. True when it was renamed: flushing
// the folder is the caller's. Throws dmg::Error.
bool completeSave(FileSystem& files, PendingReplacement& pending);

}  // namespace dmg::save
