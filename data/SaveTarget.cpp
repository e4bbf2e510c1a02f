/*
 * Resolves a save's path once to its real folder and name and keeps an open descriptor of that
 * folder, which setFolderAside closes and takeFolderBack reopens by the folder's path when the
 * process runs short of descriptors. Every failure throws dmg::Error with the writing message.
 */
#include "SaveTarget.h"

#include <cerrno>

#include "Error.h"
#include "FileError.h"
#include "PathParts.h"

namespace dmg {

namespace {

[[noreturn]] void failWriting(int error) {
    throw Error(fileErrorMessage(error, FileAccess::Writing));
}

std::string resolved(FileSystem& files, const std::string& path) {
    PathResult resolved = files.resolveLinks(path);
    if (resolved.error != 0) {
        failWriting(resolved.error);
    }
    // A name ending in "/" names a folder, never a file to write.
    if (nameOf(resolved.path).empty()) {
        failWriting(ENOENT);
    }
    return std::move(resolved.path);
}

int openedFolder(FileSystem& files, const std::string& folder) {
    const FileResult opened = files.openFolder(folder);
    if (opened.error != 0) {
        failWriting(opened.error);
    }
    return static_cast<int>(opened.value);
}

}  // namespace

// Resolves before any member is built, so folderPath_ and name_ both come from the real path.
SaveTarget::SaveTarget(FileSystem& files, const std::string& path)
    : SaveTarget(files, Resolved{resolved(files, path)}) {}

// folder_ is declared after folderPath_, so it is opened from the already-set path.
SaveTarget::SaveTarget(FileSystem& files, const Resolved& real)
    : files_(files),
      folderPath_(folderOf(real.path)),
      name_(nameOf(real.path)),
      folder_(std::make_unique<OpenFile>(files, openedFolder(files, folderPath_))) {}

std::string SaveTarget::pathOf(const std::string& name) const {
    // Folder "/" with name "a" gives "/a", not "//a"; folder "/x" gives "/x/a".
    return (folderPath_ == "/" ? "" : folderPath_) + "/" + name;
}

void SaveTarget::setFolderAside() const {
    folder_->closeQuietly();
}

void SaveTarget::takeFolderBack() const {
    // A no-op while the descriptor is open, so calling it repeatedly is harmless.
    if (folderSetAside()) {
        folder_ = std::make_unique<OpenFile>(files_, openedFolder(files_, folderPath_));
    }
}

}  // namespace dmg
