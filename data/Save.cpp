/*
 * Three entry points lead into one save: writeImageFile never waits for another program's lock,
 * the path form takes a lock as its LockWait says, and the lock form refuses a lock in use before
 * running the save steps.
 */
#include "Save.h"

#include <optional>

#include "FileError.h"
#include "SaveSteps.h"

namespace dmg {

void saveFile(FileSystem& files, const UpdateLock& lock, std::span<const std::uint8_t> bytes) {
    if (lock.inUse()) {
        throw Error(msg::kFileInUse);
    }
    std::optional<save::PendingReplacement> pending =
        save::beginSave(files, lock, bytes, save::Durability::FlushEachFile);
    // The folder is flushed only when beginSave returned a pending replacement and completeSave
    // then returned true.
    if (pending && save::completeSave(files, *pending)) {
        // The rename itself survives a power cut once the folder is flushed.
        if (const int error = files.flushFolder(lock.target().folder()); error != 0) {
            throw NotFlushedError(notFlushedMessage(error));
        }
    }
}

void saveFile(FileSystem& files, const std::string& path, std::span<const std::uint8_t> bytes,
              const LockWait& wait) {
    const UpdateLock lock(files, path, wait);
    saveFile(files, lock, bytes);
}

void writeImageFile(FileSystem& files, const std::string& path, const ImageBytes& bytes) {
    saveFile(files, path, bytes, LockWait{});
}

}  // namespace dmg
