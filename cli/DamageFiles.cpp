#include "DamageFiles.h"

#include "data/DamageDocument.h"
#include "data/Error.h"

namespace dmg::cli {

DamageImage loadDamageFile(const std::string& path) {
    DamageDocument document;
    if (!document.LoadImage(path)) {
        throw MissingFileError(path);
    }
    return document.working();
}

void saveDamageFile(const DamageImage& image, const std::string& path) {
    DamageDocument document;
    document.working() = image;
    document.SaveImage(path);
}

MissingFileError::MissingFileError(const std::string& path) : Error(path + " does not exist") {}

}  // namespace dmg::cli
