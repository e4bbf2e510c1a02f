/*
 * Decides whether two paths name one file by comparing the identities the file system reports, and
 * refuses any output path that names one of a command's inputs.
 */
#include "FileIdentity.h"

#include "Arguments.h"
#include "data/PosixFileSystem.h"

namespace dmg::cli {

std::optional<FileIdentity> identityOf(const std::string& path) {
    const FileStatus status = posixFileSystem().status(path);
    // Any status error, a missing file among them, yields nullopt rather than an exception.
    if (status.error != 0) {
        return std::nullopt;
    }
    return status.identity;
}

bool nameTheSameFile(const std::string& a, const std::string& b) {
    // Equal texts match even where nothing exists yet, so "-o new.csv" with input "new.csv" is
    // refused without a status call.
    if (a == b) {
        return true;  // one name, whatever it names
    }
    const std::optional<FileIdentity> identityA = identityOf(a);
    const std::optional<FileIdentity> identityB = identityOf(b);
    if (identityA && identityB) {
        return *identityA == *identityB;
    }
    // Where either path has no identity, different texts count as different files.
    return false;
}

void refuseOutputThatIsAnInput(const std::string& output, std::span<const std::string> inputs) {
    for (const std::string& input : inputs) {
        if (nameTheSameFile(output, input)) {
            throw UsageError(output + " names the same file as " + input + ", which would be lost");
        }
    }
}

}  // namespace dmg::cli
