#include "FileIdentity.h"

#include <sys/stat.h>

#include "Arguments.h"

namespace dmg::cli {

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino};
}

bool nameTheSameFile(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;  // one name, whatever it names
    }
    const std::optional<FileIdentity> identityA = identityOf(a);
    const std::optional<FileIdentity> identityB = identityOf(b);
    if (identityA && identityB) {
        return *identityA == *identityB;
    }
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
