#include "HitBoxNames.h"

#include <cstdint>

#include "data/Error.h"
#include "data/RecordLayout.h"

namespace dmg::exchange {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::string_view rolePrefix(HitBoxRole role) {
    return role == HitBoxRole::Box ? "HB" : "PT";
}

// The length of the valid UTF-8 sequence at the start of text, or 0 when it is none (overlong
// forms, surrogates and values above U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t lowest = 0;
    std::uint32_t value = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, lowest = 0x80, value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, lowest = 0x800, value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, lowest = 0x10000, value = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (next & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return value < lowest || value > 0x10FFFF || surrogate ? 0 : length;
}

bool isWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string hitBoxNodeName(HitBoxPart part, std::string_view caption) {
    std::string name(rolePrefix(part.role));
    name += static_cast<char>('0' + part.record / 10);
    name += static_cast<char>('0' + part.record % 10);
    if (caption.empty()) {
        return name;
    }
    name += ' ';
    while (!caption.empty()) {
        const std::size_t length = utf8SequenceLength(caption);
        const std::string_view character = length == 0 ? kReplacement : caption.substr(0, length);
        if (name.size() + character.size() > kNodeNameLimit) {
            break;
        }
        name += character;
        caption.remove_prefix(length == 0 ? 1 : length);
    }
    return name;
}

std::optional<HitBoxPart> hitBoxPartNamed(std::string_view name) {
    if (name.size() < 4 || !isDigit(name[2]) || !isDigit(name[3]) ||
        (name.size() > 4 && isWordCharacter(name[4]))) {
        return std::nullopt;
    }
    HitBoxRole role;
    if (name.starts_with(rolePrefix(HitBoxRole::Box))) {
        role = HitBoxRole::Box;
    } else if (name.starts_with(rolePrefix(HitBoxRole::Point))) {
        role = HitBoxRole::Point;
    } else {
        return std::nullopt;
    }
    const int record = (name[2] - '0') * 10 + (name[3] - '0');
    if (!isRecordNumber(record)) {
        throw Error("node " + quoteNodeName(name) + " names record " + std::to_string(record) +
                    "; records are 1 to 30");
    }
    return HitBoxPart{role, record};
}

std::string quoteNodeName(std::string_view name) {
    constexpr std::size_t kLongest = 64;
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    std::size_t shown = 0;
    while (!name.empty() && shown < kLongest) {
        const std::size_t length = utf8SequenceLength(name);
        const auto byte = static_cast<unsigned char>(name[0]);
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            quoted += "\\x";
            quoted += kHexDigits[byte >> 4];
            quoted += kHexDigits[byte & 0xF];
            name.remove_prefix(1);
            ++shown;
        } else {
            quoted += name.substr(0, length);
            name.remove_prefix(length);
            shown += length;
        }
    }
    quoted += name.empty() ? "\"" : "...\"";
    return quoted;
}

const char* roleName(HitBoxRole role) {
    return role == HitBoxRole::Box ? "box" : "point";
}

}  // namespace dmg::exchange
