/*
 * Loads, locks and saves damage files for the commands, through the document's load or the POSIX
 * file layer. A command that changes a file locks it first with lockDamageFile, reads it with
 * loadDamageFileToUpdate through that lock, then writes it with saveDamageFile. Where the lock
 * holds no file or may not read it, the plain load is used so that its error says what is wrong.
 */
#include "DamageFiles.h"

#include "data/DamageDocument.h"
#include "data/Error.h"
#include "data/FileReading.h"
#include "data/PosixFileSystem.h"

namespace dmg::cli {

DamageImage loadDamageFile(const std::string& path) {
    DamageDocument document;
    // Any false return from the load is reported as a missing path.
    if (!document.LoadImage(path)) {
        throw MissingFileError(path);
    }
    return document.working();
}

std::unique_ptr<UpdateLock> lockDamageFile(const std::string& path, const LockWait& wait) {
    if (!posixFileSystem().isExistingFile(path)) {
        throw MissingFileError(path);
    }
    // The existence check comes first, so a missing path throws MissingFileError before any lock
    // is tried.
    return std::make_unique<UpdateLock>(posixFileSystem(), path, wait);
}

DamageImage loadDamageFileToUpdate(const UpdateLock& lock, const std::string& path) {
    // Nothing locked (the file cannot be opened, or went away): the load says what is wrong.
    if (!lock.identity()) {
        return loadDamageFile(path);
    }
    FileSystem& files = posixFileSystem();
    const FileStatus status = files.statusOf(lock.fd());
    // A failed status skips the length check and leaves readable() to decide; a 2111-byte file is
    // refused here and left untouched.
    if (status.error == 0 && status.size != static_cast<off_t>(kImageSize)) {
        throw Error(std::to_string(status.size) + " bytes long, not the " +
                    std::to_string(kImageSize) + " of a damage file; left as it is");
    }
    if (!lock.readable()) {
        return loadDamageFile(path);  // which reports why it may not be read
    }
    DamageImage image;
    // Read through the locked descriptor, not by path, so a file swapped in under the same name is
    // not what gets read.
    readImageFrom(files, lock.fd(), image.bytes);
    return image;
}

void saveDamageFile(const DamageImage& image, const std::string& path, const LockWait& wait) {
    saveFile(posixFileSystem(), path, image.bytes, wait);
}

MissingFileError::MissingFileError(const std::string& path) : Error(path + " does not exist") {}

}  // namespace dmg::cli
