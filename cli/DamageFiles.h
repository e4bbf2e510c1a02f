#pragma once

#include <string>

#include "data/DamageImage.h"
#include "data/Error.h"

namespace dmg::cli {

// Reads a damage file through the document's load, as the editor does. A path that names no
// existing file throws MissingFileError; a failed read throws the system's text.
DamageImage loadDamageFile(const std::string& path);

// Writes the image with the document's safe save: on failure the old file stays as it was.
void saveDamageFile(const DamageImage& image, const std::string& path);

// A missing input of any kind (no file, or a folder, FIFO or device in its place): "PATH does
// not exist". Its own type because it names its file already, so namingFile leaves it as it is.
class MissingFileError : public Error {
  public:
    explicit MissingFileError(const std::string& path);
};

// Runs step, a file operation on path, and puts "PATH: " before the text of a dmg::Error it
// throws, so that a command with several files says which one failed ("PATH does not exist"
// names it already).
template <typename Step>
auto namingFile(const std::string& path, Step step) -> decltype(step()) {
    try {
        return step();
    } catch (const MissingFileError&) {
        throw;
    } catch (const Error& fault) {
        throw Error(path + ": " + fault.what());
    }
}

}  // namespace dmg::cli
