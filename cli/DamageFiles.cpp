#include "DamageFiles.h"

#include "data/DamageDocument.h"
#include "data/Error.h"

namespace dmg::cli {

DamageImage LoadDamageFile(const std::string& path) {
    DamageDocument document;
    if (!document.LoadImage(path)) {
        throw Error(MissingFileMessage(path));
    }
    return document.working();
}

void SaveDamageFile(const DamageImage& image, const std::string& path) {
    DamageDocument document;
    document.working() = image;
    document.SaveImage(path);
}

std::string MissingFileMessage(const std::string& path) {
    return path + " does not exist";
}

}  // namespace dmg::cli
