#pragma once

#include <memory>
#include <string>

#include "FileReading.h"
#include "FileSystem.h"

namespace dmg {

// The file a save writes, found once: the path's links followed to the real file, a descriptor
// of the folder that holds it and the file's name there. Every later step of the save names the
// file relative to that descriptor, so that a link or folder swapped in meanwhile cannot send the
// bytes elsewhere, and a temporary name beside it stays short however long the path is (with the
// descriptor set aside, below, the save checks by identity instead).
class SaveTarget {
  public:
    // Throws dmg::Error with the user's text where the path cannot name a file to save.
    SaveTarget(FileSystem& files, const std::string& path);
    SaveTarget(const SaveTarget&) = delete;
    SaveTarget& operator=(const SaveTarget&) = delete;

    // -1 while the folder's descriptor is set aside.
    int folder() const { return folder_->fd(); }
    const std::string& name() const { return name_; }
    // The real file's folder as a path: saves in one folder are flushed together.
    const std::string& folderPath() const { return folderPath_; }
    // The path of that name in the folder.
    std::string pathOf(const std::string& name) const;

    // Where the process has no descriptor left for a file beside the folder's and a lock's, a
    // save closes the folder's descriptor while that file is open, names the file by the
    // folder's path meanwhile, and then opens the folder again. Whatever the path leads to then
    // is checked by the save: it must hold the files the save found or made (the identities).
    // The descriptor is a handle on the folder, not what the target is: so these are const.
    void setFolderAside() const;
    // Throws dmg::Error with the user's text where the folder cannot be opened again.
    void takeFolderBack() const;
    bool folderSetAside() const { return folder_->fd() < 0; }

  private:
    struct Resolved {
        std::string path;
    };
    SaveTarget(FileSystem& files, const Resolved& real);

    FileSystem& files_;
    std::string folderPath_;
    std::string name_;
    mutable std::unique_ptr<OpenFile> folder_;
};

}  // namespace dmg
