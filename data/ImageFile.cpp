#include "ImageFile.h"

#include "Error.h"
#include "PathParts.h"
#include "SaveSteps.h"

namespace dmg {

void readImageFile(FileSystem& files, const std::string& path, ImageBytes& bytes) {
    OpenFile file(files, save::openForReading(files, path));
    if (save::readAllOrThrow(files, file.fd(), bytes) < bytes.size()) {
        throw Error(msg::kReadBeyondEnd);
    }
    if (const int error = file.close(); error != 0) {
        save::fail(error, FileAccess::Reading);
    }
}

void writeImageFile(FileSystem& files, const std::string& path, const ImageBytes& bytes) {
    std::optional<save::PendingReplacement> pending =
        save::beginSave(files, path, bytes, save::Durability::FlushEachFile);
    if (pending && save::completeSave(files, *pending)) {
        // The rename itself survives a power cut once the folder is flushed.
        save::check(files.flushFolder(folderOf(pending->target)));
    }
}

}  // namespace dmg
