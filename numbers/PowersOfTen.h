#pragma once

#include <array>
#include <cstdint>

namespace dmg {

// Unsigned integers of 128 bits, for the exact scaling of an extended value's significand.
__extension__ typedef unsigned __int128 WideUint;

// 10^0 to 10^38, every power of ten below 2^128.
inline constexpr std::array<WideUint, 39> kPowersOfTen = [] {
    std::array<WideUint, 39> powers{};
    WideUint power = 1;
    for (WideUint& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// The number of decimal digits of value, 1 for zero.
constexpr int decimalDigitCount(WideUint value) {
    int count = 1;
    while (count < static_cast<int>(kPowersOfTen.size()) && value >= kPowersOfTen[count]) {
        ++count;
    }
    return count;
}

}  // namespace dmg
