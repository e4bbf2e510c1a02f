#include "CaptionEncoding.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "CaptionPlacer.h"

namespace dmg {

namespace {

// A lead byte: how long its character is and the range its second byte must lie in; every
// later byte lies in 0x80 to 0xBF. The narrow ranges keep out overlong forms, surrogates and
// code points beyond U+10FFFF.
struct LeadByte {
    std::size_t length;
    std::uint8_t secondLow;
    std::uint8_t secondHigh;
};

std::optional<LeadByte> leadByte(std::uint8_t byte) {
    if (byte <= 0x7F) {
        return LeadByte{1, 0, 0};
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        return LeadByte{2, 0x80, 0xBF};
    }
    if (byte == 0xE0) {
        return LeadByte{3, 0xA0, 0xBF};
    }
    if (byte == 0xED) {
        return LeadByte{3, 0x80, 0x9F};
    }
    if (byte >= 0xE1 && byte <= 0xEF) {
        return LeadByte{3, 0x80, 0xBF};
    }
    if (byte == 0xF0) {
        return LeadByte{4, 0x90, 0xBF};
    }
    if (byte >= 0xF1 && byte <= 0xF3) {
        return LeadByte{4, 0x80, 0xBF};
    }
    if (byte == 0xF4) {
        return LeadByte{4, 0x80, 0x8F};
    }
    return std::nullopt;
}

// A line cut at the placer's length limit may end inside a character that the file holds
// whole; that cut does not make the file any less UTF-8.
bool isUtf8Caption(std::string_view cell) {
    const Utf8Prefix prefix = validUtf8Prefix(cell);
    return prefix.length == cell.size() ||
           (prefix.cutShort && cell.size() == CaptionPlacer::kMaxLineLength);
}

// The code points of bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char32_t kCodePoints80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t windows1252CodePoint(std::uint8_t byte) {
    return byte >= 0x80 && byte <= 0x9F ? kCodePoints80To9F[byte - 0x80] : char32_t{byte};
}

// Code points below U+10000 only: the code page reaches no further.
void appendUtf8(std::string& text, char32_t codePoint) {
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

Utf8Prefix validUtf8Prefix(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::optional<LeadByte> lead = leadByte(static_cast<std::uint8_t>(bytes[at]));
        if (!lead) {
            return {at, false};
        }
        for (std::size_t k = 1; k < lead->length; ++k) {
            if (at + k == bytes.size()) {
                return {at, true};
            }
            const auto next = static_cast<std::uint8_t>(bytes[at + k]);
            const std::uint8_t low = k == 1 ? lead->secondLow : 0x80;
            const std::uint8_t high = k == 1 ? lead->secondHigh : 0xBF;
            if (next < low || next > high) {
                return {at, false};
            }
        }
        at += lead->length;
    }
    return {at, false};
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        appendUtf8(text, windows1252CodePoint(static_cast<std::uint8_t>(byte)));
    }
    return text;
}

std::vector<std::string> captionsAsUtf8(std::vector<std::string> cells) {
    if (std::all_of(cells.begin(), cells.end(), isUtf8Caption)) {
        for (std::string& cell : cells) {
            cell.resize(validUtf8Prefix(cell).length);  // drops a character cut at the limit
        }
        return cells;
    }
    for (std::string& cell : cells) {
        cell = windows1252ToUtf8(cell);
    }
    return cells;
}

}  // namespace dmg
