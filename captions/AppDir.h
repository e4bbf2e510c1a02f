#pragma once

#include <string>
#include <string_view>

namespace dmg {

// The resolved path of the running executable, or the empty path when the system will not say.
std::string executablePath();

// The directory of the running executable followed by one "/".
std::string AppDir();

// The directory rule over any path: the text before the last separator (or up to and including
// it, for a root such as "C:\" or "/"), then one separator. driveMark is the drive colon, or
// '\0' on a platform without drives.
std::string directoryWithSeparator(std::string_view path, char separator, char driveMark);

// The application title: the executable's file name without its folder, cut at its first ".",
// every character after the first in lower case.
std::string applicationTitle(std::string_view executablePath);

}  // namespace dmg
