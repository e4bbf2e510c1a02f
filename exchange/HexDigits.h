#pragma once

#include <cstdint>
#include <string>

namespace dmg::exchange {

enum class HexLetters { Lower, Upper };

// Appends the two hex digits of byte to text, the high one first.
void appendHexByte(std::string& text, std::uint8_t byte, HexLetters letters = HexLetters::Lower);

}  // namespace dmg::exchange
