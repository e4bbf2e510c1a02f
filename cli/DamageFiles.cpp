#include "DamageFiles.h"

#include <sys/stat.h>

#include "data/DamageDocument.h"
#include "data/Error.h"
#include "data/PosixFileSystem.h"

namespace dmg::cli {

DamageImage loadDamageFile(const std::string& path) {
    DamageDocument document;
    if (!document.LoadImage(path)) {
        throw MissingFileError(path);
    }
    return document.working();
}

DamageImage loadDamageFileToUpdate(const std::string& path) {
    const FileStatus status = posixFileSystem().status(path);
    if (status.error == 0 && S_ISREG(status.mode) && status.size > static_cast<off_t>(kImageSize)) {
        throw Error(std::to_string(status.size) + " bytes long, not the " +
                    std::to_string(kImageSize) + " of a damage file; left as it is");
    }
    return loadDamageFile(path);
}

void saveDamageFile(const DamageImage& image, const std::string& path) {
    DamageDocument document;
    document.working() = image;
    document.SaveImage(path);
}

MissingFileError::MissingFileError(const std::string& path) : Error(path + " does not exist") {}

}  // namespace dmg::cli
