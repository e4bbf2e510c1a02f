#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/DamageImage.h"
#include "data/Error.h"

namespace dmg::exchange {

// A glTF file, with the buffer files it names, may hold at most this much.
inline constexpr std::size_t kGltfSizeLimit = 64 * 1024 * 1024;

struct GltfImportOptions {
    // Take a box that is rotated, or whose vertices lie off its bounding box's corners, as its
    // bounding box in world coordinates, rather than refusing it.
    bool rotatedBounds = false;
};

struct GltfImport {
    DamageImage image;
    // The nodes that stand for no hit box (the aircraft's mesh, lights, cameras), in the
    // file's order: a name in double quotes, or "node N" for a node without a name.
    std::vector<std::string> ignoredNodes;
};

// A node that stands for a box but is no axis-aligned box any more, and no rotatedBounds asked
// for its bounding box.
class NotABoxError : public Error {
  public:
    using Error::Error;
};

// True for the bytes of a binary glTF file (its magic) or of a JSON object, the form of a glTF
// text, as opposed to a CSV.
bool looksLikeGltf(std::string_view bytes);

// base with the boxes and points of a glTF scene written over it. A node stands for record n's
// box or point by its name ("HBnn ..." or "PTnn ...") or else by its extras {"record": n,
// "role": "box"|"point"}; every other node is ignored, and two nodes for one part are an error.
// Positions are taken in world coordinates through every node above; a box's per-axis minimum
// and maximum go to corner1 and corner2 in the order base has them on that axis, a point's
// per-axis minimum to the point, and a single is written only where its value differs from
// base's, so that -0.0 against +0.0 keeps base's bits. A record with no node keeps base's
// values. folder is the one the file lies in: a .gltf text may take buffers from files in it.
// Every fault throws dmg::Error, a box no longer axis-aligned NotABoxError.
GltfImport importHitBoxes(const DamageImage& base, std::string_view bytes,
                          const std::string& folder, const GltfImportOptions& options = {});

}  // namespace dmg::exchange
