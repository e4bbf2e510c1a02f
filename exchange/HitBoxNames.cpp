/*
 * Builds and parses the node names of the hit-box scene. A name is a role prefix and a two-digit
 * record, then an optional caption made valid UTF-8 and cut between characters to fit the limit.
 * hitBoxPartNamed reads back what hitBoxNodeName writes, and quoteNodeName readies any name for a
 * message.
 */
#include "HitBoxNames.h"

#include <cstdint>

#include "ValueText.h"
#include "captions/CaptionEncoding.h"
#include "data/Error.h"
#include "data/RecordLayout.h"

namespace dmg::exchange {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::string_view rolePrefix(HitBoxRole role) {
    return role == HitBoxRole::Box ? "HB" : "PT";
}

// The text with each byte that is no part of a valid UTF-8 character replaced by U+FFFD.
std::string validUtf8(std::string_view text) {
    std::string valid;
    while (!text.empty()) {
        // The valid start is copied whole, and the byte after it, if any, is the one that broke
        // it; that byte becomes a single U+FFFD, so "a\xFFb" gives "a", U+FFFD, "b".
        const std::size_t length = validUtf8Prefix(text).length;
        valid += text.substr(0, length);
        text.remove_prefix(length);
        if (!text.empty()) {
            valid += kReplacement;
            text.remove_prefix(1);
        }
    }
    return valid;
}

// The longest start of valid UTF-8 text of at most limit bytes that ends between characters.
std::string_view cutBetweenCharacters(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    // A byte of the form 10xxxxxx continues a character, so the cut steps back before it: with
    // limit 5 and a two-byte character in bytes 4 and 5, text[5] continues it and the first 4
    // bytes are kept.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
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
    // For a record of 1 to 30 two digits suffice: record 7 gives "07".
    name += static_cast<char>('0' + part.record / 10);
    name += static_cast<char>('0' + part.record % 10);
    if (caption.empty()) {
        return name;
    }
    name += ' ';
    // The caption gets what remains after prefix, digits and space: 63 - 5 = 58 bytes.
    return name += cutBetweenCharacters(validUtf8(caption), kNodeNameLimit - name.size());
}

std::optional<HitBoxPart> hitBoxPartNamed(std::string_view name) {
    // A word character right after the digits makes a longer token such as "HB070", which names no
    // part.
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
    const std::string_view shown = cutBetweenCharacters(name, kLongest);
    return "\"" + printableText(shown, Charset::Utf8) +
           (shown.size() < name.size() ? "...\"" : "\"");
}

const char* roleName(HitBoxRole role) {
    return role == HitBoxRole::Box ? "box" : "point";
}

}  // namespace dmg::exchange
