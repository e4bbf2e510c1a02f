/*
 * Turns the errno of a failed file call into the short text the user sees, shared by loading and
 * saving.
 */
#include "FileError.h"

#include <cerrno>

#include "Error.h"

namespace dmg {

std::string fileErrorMessage(int error, FileAccess access) {
    switch (error) {
        case ENOENT:
            // Opening a file for reading gives "File not found", while creating one in a missing
            // folder gives "Invalid filename".
            return access == FileAccess::Reading ? msg::kFileNotFound : msg::kInvalidFilename;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return msg::kInvalidFilename;
        case EMFILE:
        case ENFILE:
            return msg::kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return msg::kFileAccessDenied;
        case ENOSPC:
        case EDQUOT:
            return msg::kDiskFull;
        default:
            // Any other errno shows its number, so error 5 reads "I/O error 5".
            return "I/O error " + std::to_string(error);
    }
}

std::string notFlushedMessage(int error) {
    return "Saved, but the folder could not be flushed (" +
           fileErrorMessage(error, FileAccess::Writing) +
           "): the new file may not survive a power cut";
}

}  // namespace dmg
