/*
 * Rounds and divides extended-precision values by the x87's rules, turning each fault into a
 * dmg::Error carrying the user's text.
 */
#include "Arithmetic.h"

#include <cmath>
#include <limits>

#include "Error.h"

namespace dmg {

void throwIntegerOverflow() {
    throw Error(msg::kIntegerOverflow);
}

void throwDivisionByZero() {
    throw Error(msg::kDivisionByZero);
}

void throwInvalidFloat() {
    throw Error(msg::kInvalidFloat);
}

std::uint32_t roundToSingleBits(long double value) {
    // An infinite input stays infinite and a NaN stays NaN without error; only a finite value that
    // becomes infinite overflows.
    const float rounded = static_cast<float>(value);
    if (std::isfinite(value) && std::isinf(rounded)) {
        throw Error(msg::kFloatOverflow);
    }
    return std::bit_cast<std::uint32_t>(rounded);
}

std::int64_t roundToInt64(long double value) {
    // 2^63 is exact in extended precision; the range check must come before the conversion.
    constexpr long double kTwoTo63 = 9223372036854775808.0L;
    if (!std::isfinite(value)) {
        throwInvalidFloat();
    }
    const long double rounded = std::nearbyint(value);  // default mode: nearest, ties to even
    // Converting an out-of-range long double to int64 is undefined, so the check comes first; 2.5
    // rounds to 2 and 3.5 to 4.
    if (rounded >= kTwoTo63 || rounded < -kTwoTo63) {
        throwInvalidFloat();
    }
    return static_cast<std::int64_t>(rounded);
}

std::int32_t roundToInt32(long double value) {
    const std::int64_t wide = roundToInt64(value);
    // 3e9 fits 64 bits, so it fails here as "Integer overflow" rather than as an invalid float.
    if (wide < std::numeric_limits<std::int32_t>::min() ||
        wide > std::numeric_limits<std::int32_t>::max()) {
        throwIntegerOverflow();
    }
    return static_cast<std::int32_t>(wide);
}

long double checkedFloatDiv(long double a, long double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return a / b;  // quiet NaNs pass through without an error
    }
    // NaN over 0 was returned above; here 0/0 is invalid, while 5/0 or infinity/0 is a division by
    // zero.
    if (b == 0.0L) {
        if (a == 0.0L) {
            throwInvalidFloat();
        }
        throw Error(msg::kFloatDivisionByZero);
    }
    return a / b;
}

}  // namespace dmg
