#pragma once

#include <cstdint>
#include <cstring>

namespace dmg::test {

// An 80-bit value from its significand and its sign-and-exponent word, for encodings no literal
// can give (unnormals, pseudo-infinities).
inline long double extendedFromBits(std::uint64_t significand, std::uint16_t signAndExponent) {
    long double value = 0.0L;
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signAndExponent,
                sizeof signAndExponent);
    return value;
}

}  // namespace dmg::test
