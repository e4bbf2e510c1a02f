#pragma once

#include <memory>
#include <string>

#include "data/DamageImage.h"
#include "data/Error.h"
#include "data/Save.h"
#include "data/UpdateLock.h"

namespace dmg::cli {

// Reads a damage file through the document's load, as the editor does. A path that names no
// existing file throws MissingFileError; a failed read throws the system's text.
DamageImage loadDamageFile(const std::string& path);

// Locks the file at path for a read, change and write, waiting as wait says while another
// program holds its lock. A path that names no existing file throws MissingFileError.
std::unique_ptr<UpdateLock> lockDamageFile(const std::string& path, const LockWait& wait);

// Reads the file that the command holds locked and will write back after changing it, through
// the lock, so that the bytes read are those of the very file the save replaces. One of another
// length than 2110 bytes is refused with its length and left as it is: a longer one the save
// would cut to 2110 bytes. Its error texts do not name the file (namingFile).
DamageImage loadDamageFileToUpdate(const UpdateLock& lock, const std::string& path);

// Writes the image with the safe save (Save.h), waiting for another program's lock as wait says:
// on failure the old file stays as it was.
void saveDamageFile(const DamageImage& image, const std::string& path, const LockWait& wait);

// A missing input of any kind (no file, or a folder, FIFO or device in its place): "PATH does
// not exist". Its own type because it names its file already, so namingFile leaves it as it is.
class MissingFileError : public Error {
  public:
    explicit MissingFileError(const std::string& path);
};

// Runs step, a file operation on path, and puts "PATH: " before the text of a dmg::Error it
// throws, so that a command with several files says which one failed ("PATH does not exist"
// names it already). A save that replaced its file but could not flush its folder stays one.
template <typename Step>
auto namingFile(const std::string& path, Step step) -> decltype(step()) {
    try {
        return step();
    } catch (const MissingFileError&) {
        throw;
    } catch (const NotFlushedError& fault) {
        throw NotFlushedError(path + ": " + fault.what());
    } catch (const Error& fault) {
        throw Error(path + ": " + fault.what());
    }
}

}  // namespace dmg::cli
