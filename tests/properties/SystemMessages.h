#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace dmg::test {

// The texts the system raises itself, written out here rather than taken from the code, so that
// a changed or misspelt text in the code shows as a failure.
namespace text {
inline constexpr std::string_view kIntegerOverflow = "Integer overflow";
inline constexpr std::string_view kDivisionByZero = "Division by zero";
inline constexpr std::string_view kInvalidFloat = "Invalid floating point operation";
inline constexpr std::string_view kFloatOverflow = "Floating point overflow";
inline constexpr std::string_view kFloatDivisionByZero = "Floating point division by zero";
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kInvalidFilename = "Invalid filename";
inline constexpr std::string_view kTooManyOpenFiles = "Too many open files";
inline constexpr std::string_view kFileAccessDenied = "File access denied";
inline constexpr std::string_view kReadBeyondEnd = "Read beyond end of file";
inline constexpr std::string_view kDiskFull = "Disk full";
}  // namespace text

using MessageList = std::initializer_list<std::string_view>;

// Every text above.
MessageList AllSystemMessages();

bool IsOneOf(std::string_view message, MessageList allowed);

// The error box shows a message with a full stop after it when it ends above ".".
std::string AsErrorBoxText(std::string_view message);

}  // namespace dmg::test
