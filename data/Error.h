#pragma once

#include <stdexcept>
#include <string>

namespace dmg {

// The one error type of the system: it carries the text the user sees in the error box.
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
}  // namespace msg

}  // namespace dmg
