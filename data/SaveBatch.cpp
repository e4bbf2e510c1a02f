#include "SaveBatch.h"

#include <map>
#include <optional>

#include "Error.h"
#include "FileError.h"
#include "PathParts.h"
#include "SaveSteps.h"
#include "UpdateLock.h"

namespace dmg {

struct SaveBatch::Entry {
    std::string path;
    std::unique_ptr<UpdateLock> lock;  // held from the add to the rename
    save::PendingReplacement replacement;
};

SaveBatch::SaveBatch(FileSystem& files) : files_(files) {}

SaveBatch::~SaveBatch() = default;

void SaveBatch::add(const std::string& path, const ImageBytes& bytes) {
    // Another run that updates the same file waits until this save is renamed into place.
    auto lock = std::make_unique<UpdateLock>(path);
    std::optional<save::PendingReplacement> replacement =
        save::beginSave(files_, path, bytes, save::Durability::FlushedByTheCaller);
    if (replacement) {
        pending_.push_back(
            std::make_unique<Entry>(Entry{path, std::move(lock), std::move(*replacement)}));
    }
}

std::vector<SaveBatch::Failure> SaveBatch::commit() {
    const std::vector<std::unique_ptr<Entry>> entries = std::move(pending_);
    pending_.clear();
    // The first failure of each entry, by its place in the batch.
    std::vector<std::optional<std::string>> failed(entries.size());
    const auto failAll = [&](const std::vector<std::size_t>& which, int error) {
        for (const std::size_t index : which) {
            failed[index] = fileErrorMessage(error, FileAccess::Writing);
        }
    };

    // 1. Every temporary file made durable, one flush per file system (named by a folder on it).
    std::map<std::string, std::vector<std::size_t>> inFolder;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        inFolder[folderOf(entries[index]->replacement.target)].push_back(index);
    }
    for (const auto& [folder, indices] : inFolder) {
        if (const int error = files_.flushFileSystem(folder); error != 0) {
            failAll(indices, error);
        }
    }

    // 2. Each durable one renamed over its file (or, where the rename is refused, written in
    // place). A file whose temporary file may not be durable is not touched.
    std::map<std::string, std::vector<std::size_t>> renamedIn;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (failed[index]) {
            continue;
        }
        try {
            if (save::completeSave(files_, entries[index]->replacement)) {
                renamedIn[folderOf(entries[index]->replacement.target)].push_back(index);
            }
        } catch (const Error& failure) {
            failed[index] = failure.what();
        }
    }

    // 3. Each folder flushed once, so that its renames survive a power cut.
    for (const auto& [folder, indices] : renamedIn) {
        if (const int error = files_.flushFolder(folder); error != 0) {
            failAll(indices, error);
        }
    }

    std::vector<Failure> failures;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (failed[index]) {
            failures.push_back({entries[index]->path, *failed[index]});
        }
    }
    return failures;
}

}  // namespace dmg
