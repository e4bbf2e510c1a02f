#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FileSystem.h"
#include "ImageFile.h"

namespace dmg {

namespace save {
struct PendingReplacement;
}

// The saves of many files made durable together: each file's new bytes go into a temporary file
// beside it, one flush of each file system involved makes them all durable, then each is renamed
// over its file and each folder flushed once. A power cut at any moment leaves every file with
// its old bytes or its new ones, and a file whose save fails before its rename is untouched.
// Files that are written in place (see writeImageFile) are written at once, when added. Each
// file is locked against other runs (UpdateLock) from its add until its save is complete.
class SaveBatch {
  public:
    explicit SaveBatch(FileSystem& files);
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;
    // Removes the temporary files of the saves not committed: their files stay as they were.
    ~SaveBatch();

    // Starts the save of bytes to the file that path names. A failure throws dmg::Error and
    // leaves that file as it was; the other saves of the batch go on.
    void add(const std::string& path, const ImageBytes& bytes);

    struct Failure {
        std::string path;  // as it was added
        std::string message;
    };
    // Completes every save added since the last commit; the ones that failed, in the order they
    // were added, with the user's text.
    std::vector<Failure> commit();

    std::size_t pending() const { return pending_.size(); }

  private:
    struct Entry;

    FileSystem& files_;
    std::vector<std::unique_ptr<Entry>> pending_;
};

}  // namespace dmg
