#pragma once

#include <string>

#include "FileReading.h"
#include "FileSystem.h"

namespace dmg {

// The file a save writes, found once: the path's links followed to the real file, a descriptor
// of the folder that holds it and the file's name there. Every later step of the save names the
// file relative to that descriptor, so that a link or folder swapped in meanwhile cannot send the
// bytes elsewhere, and a temporary name beside it stays short however long the path is.
class SaveTarget {
  public:
    // Throws dmg::Error with the user's text where the path cannot name a file to save.
    SaveTarget(FileSystem& files, const std::string& path);
    SaveTarget(const SaveTarget&) = delete;
    SaveTarget& operator=(const SaveTarget&) = delete;

    int folder() const { return folder_.fd(); }
    const std::string& name() const { return name_; }
    // The real file's folder as a path: saves in one folder are flushed together.
    const std::string& folderPath() const { return folderPath_; }

  private:
    struct Resolved {
        std::string path;
    };
    SaveTarget(FileSystem& files, const Resolved& real);

    std::string folderPath_;
    std::string name_;
    OpenFile folder_;
};

}  // namespace dmg
