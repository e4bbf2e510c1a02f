#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "UpdateLock.h"

namespace dmg {

// The saves of many files made durable together: each file's new bytes go into a temporary file
// beside it, one flush of each file system involved makes them all durable, then each is renamed
// over its file and each folder flushed once. A power cut at any moment leaves every file with
// its old bytes or its new ones, and a file whose save fails before its rename is untouched.
// Files that are written in place (see Save.h) are written at once, when added. Each file is
// locked against other programs (UpdateLock) from its add until its save is complete.
class SaveBatch {
  public:
    explicit SaveBatch(FileSystem& files, LockWait wait = {});
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;
    // Removes the temporary files of the saves not committed: their files stay as they were.
    ~SaveBatch();

    // How many files one batch may hold with the descriptors the process may still open: each
    // pending save keeps two (its lock and its folder) and one more is open while a file is
    // staged (where none is left for it, the save sets its folder's aside meanwhile: Save.h).
    // At least one, so that a batch goes on one file at a time; at most 128.
    static std::size_t filesThatFit(FileSystem& files);

    // Starts the save of bytes to the file that path names, locking it as the batch's wait says.
    // A failure throws dmg::Error and leaves that file as it was; the other saves go on.
    void add(const std::string& path, std::span<const std::uint8_t> bytes);
    // The same for the file of a lock the caller took to read it, which the batch keeps until
    // the save is complete; path names it in a failure.
    void add(const std::string& path, std::unique_ptr<UpdateLock> lock,
             std::span<const std::uint8_t> bytes);

    struct Failure {
        std::string path;  // as it was added
        std::string message;
        bool replaced = false;  // the file has its new bytes, but its folder was not flushed
    };
    // Completes every save added since the last commit; the ones that failed, in the order they
    // were added, with the user's text.
    std::vector<Failure> commit();

    std::size_t pending() const { return pending_.size(); }

  private:
    struct Entry;

    FileSystem& files_;
    LockWait wait_;
    std::vector<std::unique_ptr<Entry>> pending_;
};

}  // namespace dmg
