#include "ValueText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <system_error>

namespace dmg::exchange {

namespace {

constexpr std::uint32_t kExponentBits = 0x7F800000;
constexpr std::uint32_t kFractionBits = 0x007FFFFF;
constexpr std::uint32_t kPositiveInfinity = 0x7F800000;
constexpr std::uint32_t kNegativeInfinity = 0xFF800000;
constexpr std::string_view kNanPrefix = "nan:0x";
constexpr char kHexDigits[] = "0123456789abcdef";

bool isNanPattern(std::uint32_t bits) {
    return (bits & kExponentBits) == kExponentBits && (bits & kFractionBits) != 0;
}

std::string nanText(std::uint32_t bits) {
    std::string text(kNanPrefix);
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += kHexDigits[(bits >> shift) & 0xF];
    }
    return text;
}

std::uint32_t parseNanText(std::string_view text) {
    const std::string_view digits = text.substr(kNanPrefix.size());
    std::uint32_t bits = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
    if (digits.size() != 8 || error != std::errc() || end != digits.data() + digits.size()) {
        throw ValueError(quoteForMessage(text) + " is not nan:0x followed by 8 hex digits");
    }
    if (!isNanPattern(bits)) {
        throw ValueError(quoteForMessage(text) + " is not the bit pattern of a NaN");
    }
    return bits;
}

std::uint32_t parseDecimalText(std::string_view text) {
    float value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (error == std::errc::result_out_of_range && end == last) {
        throw ValueError(quoteForMessage(text) + " is outside the range of a single");
    }
    // from_chars also reads "nan", "infinity" and the like; only the dump's own forms count.
    if (error != std::errc() || end != last || !std::isfinite(value)) {
        throw ValueError(quoteForMessage(text) + " is not a number");
    }
    return std::bit_cast<std::uint32_t>(value);
}

}  // namespace

std::string singleText(std::uint32_t bits) {
    if (isNanPattern(bits)) {
        return nanText(bits);
    }
    if (bits == kPositiveInfinity) {
        return "inf";
    }
    if (bits == kNegativeInfinity) {
        return "-inf";
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::bit_cast<float>(bits));
    return std::string(buffer, result.ptr);
}

std::uint32_t parseSingleText(std::string_view text) {
    if (text == "inf") {
        return kPositiveInfinity;
    }
    if (text == "-inf") {
        return kNegativeInfinity;
    }
    if (text.starts_with(kNanPrefix)) {
        return parseNanText(text);
    }
    return parseDecimalText(text);
}

std::string quoteForMessage(std::string_view text) {
    constexpr std::size_t kLongest = 40;
    const bool isCut = text.size() > kLongest;
    std::string quoted = "\"";
    for (const char c : text.substr(0, kLongest)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            quoted += "\\x";
            quoted += kHexDigits[byte >> 4];
            quoted += kHexDigits[byte & 0xF];
        } else {
            quoted += c;
        }
    }
    quoted += isCut ? "...\"" : "\"";
    return quoted;
}

int parseWholeNumber(std::string_view text, int lowest, int highest) {
    // A sign is no digit: "-0" and "+1" are refused alike, as numbers outside the range.
    const bool isSigned = text.starts_with('-') || text.starts_with('+');
    const std::string_view digits = isSigned ? text.substr(1) : text;
    unsigned long long value = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(digits.data(), last, value);
    if (error == std::errc::invalid_argument || end != last) {
        throw ValueError(quoteForMessage(text) + " is not a whole number");
    }
    if (isSigned || error != std::errc() || value < static_cast<unsigned long long>(lowest) ||
        value > static_cast<unsigned long long>(highest)) {
        throw ValueError(quoteForMessage(text) + " is outside " + std::to_string(lowest) + " to " +
                         std::to_string(highest));
    }
    return static_cast<int>(value);
}

}  // namespace dmg::exchange
