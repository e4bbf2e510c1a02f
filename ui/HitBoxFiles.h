#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/DamageImage.h"

namespace dmg {
class FileSystem;
}

namespace dmg::ui {

// The start of a hit-box file through the file layer: at most one byte more than the glTF size
// limit, so that importHitBoxScene can tell a file that is too large. Throws dmg::Error naming
// path: "PATH does not exist", or the system's text of a failed read after "PATH: ".
std::string readHitBoxFile(FileSystem& files, const std::string& path);

// Whether a file's bytes hold a glTF scene rather than a damage file: the binary form's magic,
// or the start of a JSON object that has the "asset" key every glTF text must have. A damage
// file whose header happens to begin with "{" has no such key and still loads as one.
bool isHitBoxScene(std::string_view bytes);

// The file that path names as readHitBoxFile reads it, where it holds a glTF scene
// (isHitBoxScene): how a dropped file is told apart from a damage file, read once for both. Only
// a file whose first 64 KiB may start a glTF file is read further. nullopt where it holds no
// scene or cannot be read, so that its load reports that.
std::optional<std::string> readDroppedHitBoxScene(FileSystem& files, const std::string& path);

// base with the boxes and points of the glTF scene in bytes (read from path, whose folder may
// hold its buffer files) written over it. A file over the size limit is refused, and so are a
// box that is no axis-aligned box any more and every other fault, by dmg::Error naming path;
// nodes that stand for no hit box are left out silently.
DamageImage importHitBoxScene(const DamageImage& base, std::string_view bytes,
                              const std::string& path);

// Writes the hit boxes of image to path through the safe save, binary glTF for a name ending
// in ".glb" and a glTF text for ".gltf" (either case); captions[n - 1] names record n's nodes.
// Any other name, a coordinate that is no finite number, a file in use by another program or
// a failed write throws dmg::Error; the old file then stays as it was.
void exportHitBoxScene(FileSystem& files, const DamageImage& image,
                       std::span<const std::string> captions, const std::string& path);

}  // namespace dmg::ui
