#pragma once

#include <cstdint>

namespace dmg {

// A long double taken apart by its bits, so that no floating-point operation touches an encoding
// the x87 would reject (unnormals, pseudo-NaNs and pseudo-infinities count as NaN, as the FPU
// treats them).
struct ExtendedValue {
    enum class Kind : std::uint8_t { Finite, Infinite, NaN };

    Kind kind = Kind::Finite;
    bool negative = false;  // the sign bit, also for zero and NaN
    // For finite values: magnitude = significand × 2^binaryExponent, exactly.
    std::uint64_t significand = 0;
    int binaryExponent = 0;
    bool atLeastTwoTo120 = false;
};

ExtendedValue decomposeExtended(long double value);

}  // namespace dmg
