#pragma once

#include <string>

#include "CellBlock.h"
#include "DamageImage.h"
#include "ScaledFields.h"

namespace dmg {

class FileSystem;

// The one document of the application: the working image (shown, edited, saved) and the
// loaded image (kept at load, the source of Reset). It keeps no file name and no history.
class DamageDocument {
  public:
    // Uses the real file system.
    DamageDocument();
    // Uses the given file layer (tests inject failures through it); it must outlive the document.
    explicit DamageDocument(FileSystem& files);

    // True once the first 2110 bytes of the file are in the working image. False, with nothing
    // changed, when path names no existing regular file: an expected outcome, which the caller
    // reports in its own words. A file that is there but whose open, read or close fails is an
    // error: it throws dmg::Error with the system's text, the working image left as it was.
    bool LoadImage(const std::string& path);
    void KeepLoaded();
    // Replaces the file that path names, after its links, by the working image as
    // writeImageFile does (Save.h: a flushed temporary file renamed over it, or in place where
    // that cannot be), holding the file's update lock meanwhile; a file that another program
    // holds locked fails at once. A failure throws dmg::Error and leaves the old file as it was.
    void SaveImage(const std::string& path) const;
    void ResetToLoaded();

    // Multiplies col13, col14, col16 and col18 of the in-use records of the block that lie in its
    // columns by percent / 100, in extended precision, and returns the fields it handled. It
    // stops at the first field it cannot handle, which stays as it was, by throwing ScaleStopped
    // with the fields handled before: "Floating point overflow" for a product too large for a
    // single, "Invalid floating point operation" for a signalling NaN in any of the four fields,
    // even outside the block's columns.
    HandledFields ScaleBlock(const CellBlock& block, int percent);

    // The file layer its load and save go through.
    FileSystem& fileSystem() const { return files_; }

    DamageImage& working() { return working_; }
    const DamageImage& working() const { return working_; }
    const DamageImage& loaded() const { return loaded_; }

  private:
    FileSystem& files_;
    DamageImage working_;
    DamageImage loaded_;
};

}  // namespace dmg
