/*
 * Finds the running executable's folder and builds the application title from an executable path.
 * executablePath reads the /proc/self/exe link, and AppDir passes that path through
 * directoryWithSeparator with '/' and no drive mark. applicationTitle works on whatever path it is
 * given and does not read the link itself.
 */
#include "AppDir.h"

#include <unistd.h>

#include <vector>

namespace dmg {

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// Linux paths may exceed 260 characters, so the buffer grows until the whole link fits.
std::string executablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return {};
        }
        // readlink neither adds a terminating zero nor reports a cut, so a length equal to the
        // buffer size may be cut short; only a strictly smaller length is trusted, and otherwise
        // the buffer doubles (256, 512, 1024 and so on).
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string directoryWithSeparator(std::string_view path, char separator, char driveMark) {
    const auto isSeparator = [separator](char c) { return c == separator; };
    const auto isMark = [separator, driveMark](char c) {
        return c == separator || (driveMark != '\0' && c == driveMark);
    };

    std::string directory;
    std::size_t last = path.size();
    // With no separator or drive mark anywhere, last reaches 0 and the result is the separator
    // alone: "prog" and an empty path both give "/".
    while (last > 0 && !isMark(path[last - 1])) {
        --last;
    }
    if (last > 0) {
        const std::size_t at = last - 1;
        // For "/usr/bin/dmg", at is the slash before "dmg" and the 'n' before it is no mark, so
        // the slash is dropped and then added back: "/usr/bin/".
        const bool plainSeparator = isSeparator(path[at]) && at > 0 && !isMark(path[at - 1]);
        // A drive colon or a root keeps its character: "C:\" stays "C:\", "/" stays "/".
        directory = std::string(path.substr(0, plainSeparator ? at : at + 1));
    }
    directory += separator;
    return directory;
}

std::string AppDir() {
    return directoryWithSeparator(executablePath(), '/', '\0');
}

std::string applicationTitle(std::string_view executablePath) {
    const std::size_t slash = executablePath.find_last_of('/');
    std::string_view name =
        slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    // With no '.', find gives npos and the whole name is kept.
    name = name.substr(0, name.find('.'));

    std::string title(name);
    // Starting at 1 leaves the first character's case as it is, and only ASCII capitals change:
    // "DMGTOOL.bin" gives "Dmgtool".
    for (std::size_t i = 1; i < title.size(); ++i) {
        title[i] = asciiLower(title[i]);
    }
    return title;
}

}  // namespace dmg
