/*
 * Writes a byte as two hex digits: 0xA7 gives "a7", or "A7" with upper letters.
 */
#include "HexDigits.h"

namespace dmg::exchange {

void appendHexByte(std::string& text, std::uint8_t byte, HexLetters letters) {
    const char* digits = letters == HexLetters::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
    text += digits[byte >> 4];
    text += digits[byte & 0xF];
}

}  // namespace dmg::exchange
