/*
 * Converts the bit patterns of singles to and from their dump text and makes text fit to show on a
 * terminal or in a message. singleText gives fixed words for infinities and NaNs and to_chars'
 * shortest decimal otherwise; parseSingleText accepts the same forms and refuses the other
 * spellings from_chars knows. printableText walks the text byte by byte (Ascii) or character by
 * character through its valid UTF-8, escaping controls, bidirectional controls and stray bytes as
 * \xNN; quoteForMessage, and through it every ValueError message, uses the Ascii form.
 * parseWholeNumber and terminalCharset serve option and cell texts.
 */
#include "ValueText.h"

#include <langinfo.h>
#include <locale.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <system_error>

#include "HexDigits.h"
#include "captions/CaptionEncoding.h"

namespace dmg::exchange {

namespace {

constexpr std::uint32_t kExponentBits = 0x7F800000;
constexpr std::uint32_t kFractionBits = 0x007FFFFF;
constexpr std::uint32_t kPositiveInfinity = 0x7F800000;
constexpr std::uint32_t kNegativeInfinity = 0xFF800000;
// The prefix both of the NaN text written and of the NaN text parsed.
constexpr std::string_view kNanPrefix = "nan:0x";

bool isNanPattern(std::uint32_t bits) {
    // All exponent bits set with a fraction that is not zero; a zero fraction is an infinity,
    // which has its own text.
    return (bits & kExponentBits) == kExponentBits && (bits & kFractionBits) != 0;
}

std::string nanText(std::uint32_t bits) {
    std::string text(kNanPrefix);
    // Shifts of 24, 16, 8 and 0 give the four bytes most significant first, two hex digits each.
    for (int shift = 24; shift >= 0; shift -= 8) {
        appendHexByte(text, static_cast<std::uint8_t>(bits >> shift));
    }
    return text;
}

std::uint32_t parseNanText(std::string_view text) {
    // The caller has seen the prefix, so what is left are the digits.
    const std::string_view digits = text.substr(kNanPrefix.size());
    std::uint32_t bits = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
    // The size is checked as well, because from_chars also takes fewer digits, and too many
    // overflow into result_out_of_range.
    if (digits.size() != 8 || error != std::errc() || end != digits.data() + digits.size()) {
        throw ValueError(quoteForMessage(text) + " is not nan:0x followed by 8 hex digits");
    }
    // A pattern such as an infinity's or a finite value's is refused, so that such values read
    // only from their own texts.
    if (!isNanPattern(bits)) {
        throw ValueError(quoteForMessage(text) + " is not the bit pattern of a NaN");
    }
    return bits;
}

std::uint32_t parseDecimalText(std::string_view text) {
    float value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    // Out of range with the whole text consumed means a well-formed decimal that is too large or
    // too small, such as "1e39"; a partial read falls through to "not a number".
    if (error == std::errc::result_out_of_range && end == last) {
        throw ValueError(quoteForMessage(text) + " is outside the range of a single");
    }
    // from_chars also reads "nan", "infinity" and the like; only the dump's own forms count.
    if (error != std::errc() || end != last || !std::isfinite(value)) {
        throw ValueError(quoteForMessage(text) + " is not a number");
    }
    return std::bit_cast<std::uint32_t>(value);
}

// The code point of one valid UTF-8 character.
char32_t codePointOf(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character.front());
    if (character.size() == 1) {
        return lead;
    }
    // The lead keeps 7 minus the length bits: for "é", C3 A9, (0xC3 & 0x1F) << 6 | 0x29 gives
    // 0xE9.
    char32_t codePoint = lead & (0x7F >> character.size());
    for (const char c : character.substr(1)) {
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(c) & 0x3F);
    }
    return codePoint;
}

bool steersTerminal(char32_t codePoint) {
    // The C0 controls, DEL with the C1 range, and the bidirectional marks, embeddings, overrides
    // and isolates.
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint == 0x061C ||
           codePoint == 0x200E || codePoint == 0x200F ||
           (codePoint >= 0x202A && codePoint <= 0x202E) ||
           (codePoint >= 0x2066 && codePoint <= 0x2069);
}

void appendEscaped(std::string& shown, std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Each byte is escaped alone, so an encoded C1 control of two bytes shows as two escapes.
        shown += "\\x";
        appendHexByte(shown, byte);
    }
}

void appendCharacter(std::string& shown, std::string_view character) {
    if (steersTerminal(codePointOf(character))) {
        appendEscaped(shown, character);
    } else {
        shown += character;
    }
}

// Bytes that validUtf8Prefix accepted, one character at a time.
void appendValidUtf8(std::string& shown, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto lead = static_cast<unsigned char>(bytes.front());
        // The length comes from the lead byte alone; this holds only for valid UTF-8, where no
        // lead is a continuation byte and every character is complete.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        appendCharacter(shown, bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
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

std::string printableText(std::string_view text, Charset charset) {
    std::string shown;
    shown.reserve(text.size());
    if (charset == Charset::Ascii) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // In Ascii every byte from 0x80 up is escaped; lower bytes still pass the control
            // test.
            if (static_cast<unsigned char>(text[i]) < 0x80) {
                appendCharacter(shown, text.substr(i, 1));
            } else {
                appendEscaped(shown, text.substr(i, 1));
            }
        }
        return shown;
    }
    while (!text.empty()) {
        const std::size_t valid = validUtf8Prefix(text).length;
        appendValidUtf8(shown, text.substr(0, valid));
        text.remove_prefix(valid);
        // Each pass consumes the valid bytes and then one byte that is not part of a valid
        // character, so the loop always ends.
        if (!text.empty()) {
            appendEscaped(shown, text.substr(0, 1));  // no part of a valid character
            text.remove_prefix(1);
        }
    }
    return shown;
}

std::string quoteForMessage(std::string_view text) {
    // The cut counts bytes; it cannot leave half a character, because the Ascii form escapes every
    // byte from 0x80 up.
    constexpr std::size_t kLongest = 40;
    std::string quoted = "\"";
    quoted += printableText(text.substr(0, kLongest), Charset::Ascii);
    quoted += text.size() > kLongest ? "...\"" : "\"";
    return quoted;
}

int parseWholeNumber(std::string_view text, int lowest, int highest) {
    // A sign is no digit: "-0" and "+1" are refused alike, as numbers outside the range.
    const bool isSigned = text.starts_with('-') || text.starts_with('+');
    const std::string_view digits = isSigned ? text.substr(1) : text;
    unsigned long long value = 0;
    const char* last = digits.data() + digits.size();
    // The sign, if any, is already stripped; a second one, as in "--1", or empty text makes
    // invalid_argument.
    const auto [end, error] = std::from_chars(digits.data(), last, value);
    // Too many digits give result_out_of_range with the whole text consumed, which falls through
    // to the range message below.
    if (error == std::errc::invalid_argument || end != last) {
        throw ValueError(quoteForMessage(text) + " is not a whole number");
    }
    // The comparisons are unsigned, which holds only with lowest at 0 or more; "+1" reads as 1 but
    // is refused for its sign.
    if (isSigned || error != std::errc() || value < static_cast<unsigned long long>(lowest) ||
        value > static_cast<unsigned long long>(highest)) {
        throw ValueError(quoteForMessage(text) + " is outside " + std::to_string(lowest) + " to " +
                         std::to_string(highest));
    }
    return static_cast<int>(value);
}

Charset terminalCharset() {
    // newlocale with "" takes the character type from the environment without changing the
    // program's own locale; if that fails, the terminal is taken as Ascii.
    const locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (user == locale_t{}) {
        return Charset::Ascii;
    }
    // Only the codeset named exactly "UTF-8" counts as UTF-8.
    const bool utf8 = std::string_view(nl_langinfo_l(CODESET, user)) == "UTF-8";
    // Freed only after the comparison, because the text nl_langinfo_l returns belongs to that
    // locale.
    freelocale(user);
    return utf8 ? Charset::Utf8 : Charset::Ascii;
}

}  // namespace dmg::exchange
