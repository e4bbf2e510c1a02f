#pragma once

#include <new>
#include <stdexcept>
#include <string>

namespace dmg {

// The one error type of the system: it carries the text the user sees in the error box or after
// "dmgtool: ". The few types derived from it mark a fault whose message a caller completes or
// reports its own way (a CSV's line, a usage error's exit status); each says which.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

namespace msg {
inline constexpr const char* kIntegerOverflow = "Integer overflow";
inline constexpr const char* kDivisionByZero = "Division by zero";
inline constexpr const char* kInvalidFloat = "Invalid floating point operation";
inline constexpr const char* kFloatOverflow = "Floating point overflow";
inline constexpr const char* kFloatDivisionByZero = "Floating point division by zero";
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kInvalidFilename = "Invalid filename";
inline constexpr const char* kTooManyOpenFiles = "Too many open files";
inline constexpr const char* kFileAccessDenied = "File access denied";
inline constexpr const char* kReadBeyondEnd = "Read beyond end of file";
inline constexpr const char* kDiskFull = "Disk full";
inline constexpr const char* kOutOfMemory = "Out of memory";
inline constexpr const char* kFileInUse = "File in use by another program";
inline constexpr const char* kFileChanged = "File changed by another program during the save";
}  // namespace msg

// The text the user sees for an error that ended a command: its own, or "Out of memory" for a
// failed allocation, whose own text names no cause a user knows.
inline const char* errorMessage(const std::exception& error) {
    return dynamic_cast<const std::bad_alloc*>(&error) != nullptr ? msg::kOutOfMemory
                                                                  : error.what();
}

}  // namespace dmg
