#include "SaveBatch.h"

#include <algorithm>
#include <map>
#include <optional>

#include "Error.h"
#include "FileError.h"
#include "SaveSteps.h"

namespace dmg {

namespace {

constexpr std::size_t kMostFilesPerBatch = 128;
constexpr std::size_t kDescriptorsPerPendingSave = 2;  // the lock's and the folder's
constexpr std::size_t kDescriptorsWhileStaging = 1;    // the temporary file's, or the read's

}  // namespace

struct SaveBatch::Entry {
    std::string path;
    std::unique_ptr<UpdateLock> lock;  // held from the add to the rename
    save::PendingReplacement replacement;
};

SaveBatch::SaveBatch(FileSystem& files, LockWait wait) : files_(files), wait_(std::move(wait)) {}

SaveBatch::~SaveBatch() = default;

std::size_t SaveBatch::filesThatFit(FileSystem& files) {
    const std::size_t left = files.descriptorsLeft();
    const std::size_t forPending =
        left > kDescriptorsWhileStaging ? left - kDescriptorsWhileStaging : 0;
    return std::clamp<std::size_t>(forPending / kDescriptorsPerPendingSave, 1, kMostFilesPerBatch);
}

void SaveBatch::add(const std::string& path, std::span<const std::uint8_t> bytes) {
    add(path, std::make_unique<UpdateLock>(files_, path, wait_), bytes);
}

void SaveBatch::add(const std::string& path, std::unique_ptr<UpdateLock> lock,
                    std::span<const std::uint8_t> bytes) {
    if (lock->inUse()) {
        throw Error(msg::kFileInUse);
    }
    std::optional<save::PendingReplacement> replacement =
        save::beginSave(files_, *lock, bytes, save::Durability::FlushedByTheCaller);
    if (replacement) {
        pending_.push_back(
            std::make_unique<Entry>(Entry{path, std::move(lock), std::move(*replacement)}));
    }
}

std::vector<SaveBatch::Failure> SaveBatch::commit() {
    const std::vector<std::unique_ptr<Entry>> entries = std::move(pending_);
    pending_.clear();
    // The first failure of each entry, by its place in the batch.
    std::vector<std::optional<Failure>> failed(entries.size());
    const auto failAll = [&](const std::vector<std::size_t>& which, const std::string& message,
                             bool replaced) {
        for (const std::size_t index : which) {
            failed[index] = Failure{entries[index]->path, message, replaced};
        }
    };
    // Entries by their folder; a folder's descriptor names it to the flushes.
    const auto folderOf = [&](std::size_t index) {
        return entries[index]->lock->target().folder();
    };
    const auto byFolder = [&](const std::vector<std::size_t>& indices) {
        std::map<std::string, std::vector<std::size_t>> grouped;
        for (const std::size_t index : indices) {
            grouped[entries[index]->lock->target().folderPath()].push_back(index);
        }
        return grouped;
    };

    // 1. Every temporary file made durable, one flush per file system (named by a folder on it).
    std::vector<std::size_t> all(entries.size());
    for (std::size_t index = 0; index < entries.size(); ++index) {
        all[index] = index;
    }
    for (const auto& [folder, indices] : byFolder(all)) {
        if (const int error = files_.flushFileSystem(folderOf(indices.front())); error != 0) {
            failAll(indices, fileErrorMessage(error, FileAccess::Writing), false);
        }
    }

    // 2. Each durable one renamed over its file (or, where the rename is refused, written in
    // place). A file whose temporary file may not be durable is not touched.
    std::vector<std::size_t> renamed;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (failed[index]) {
            continue;
        }
        try {
            if (save::completeSave(files_, entries[index]->replacement)) {
                renamed.push_back(index);
            }
        } catch (const Error& failure) {
            failed[index] = Failure{entries[index]->path, failure.what()};
        }
    }

    // 3. Each folder flushed once, so that its renames survive a power cut.
    for (const auto& [folder, indices] : byFolder(renamed)) {
        if (const int error = files_.flushFolder(folderOf(indices.front())); error != 0) {
            failAll(indices, notFlushedMessage(error), true);
        }
    }

    std::vector<Failure> failures;
    for (std::optional<Failure>& failure : failed) {
        if (failure) {
            failures.push_back(std::move(*failure));
        }
    }
    return failures;
}

}  // namespace dmg
