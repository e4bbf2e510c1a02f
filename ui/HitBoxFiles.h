#pragma once

#include <span>
#include <string>
#include <string_view>

#include "data/DamageImage.h"

namespace dmg {
class FileSystem;
}

namespace dmg::ui {

// The whole of a hit-box file through the file layer, at most the glTF size limit. Throws
// dmg::Error naming path: "PATH does not exist", the system's text of a failed read after
// "PATH: ", or that the file is too large.
std::string readHitBoxFile(FileSystem& files, const std::string& path);

// Whether a file's bytes hold a glTF scene rather than a damage file: the binary form's magic,
// or the start of a JSON object that has the "asset" key every glTF text must have. A damage
// file whose header happens to begin with "{" has no such key and still loads as one.
bool isHitBoxScene(std::string_view bytes);

// Whether the file that path names holds a glTF scene (isHitBoxScene of its first 64 MiB): how
// a dropped file is told apart from a damage file. False where it cannot be read, so that its
// load reports that.
bool holdsHitBoxScene(FileSystem& files, const std::string& path);

// base with the boxes and points of the glTF scene in bytes (read from path, whose folder may
// hold its buffer files) written over it. A box that is no axis-aligned box any more is
// refused, as is every other fault, by dmg::Error naming path; nodes that stand for no hit
// box are left out silently.
DamageImage importHitBoxScene(const DamageImage& base, std::string_view bytes,
                              const std::string& path);

// Writes the hit boxes of image to path through the safe save, binary glTF for a name ending
// in ".glb" and a glTF text for ".gltf" (either case); captions[n - 1] names record n's nodes.
// Any other name, a coordinate that is no finite number, a file in use by another program or
// a failed write throws dmg::Error; the old file then stays as it was.
void exportHitBoxScene(FileSystem& files, const DamageImage& image,
                       std::span<const std::string> captions, const std::string& path);

}  // namespace dmg::ui
