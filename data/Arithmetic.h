#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

namespace dmg {

static_assert(LDBL_MANT_DIG == 64, "extended precision must be the x87 80-bit format");

// The errors of the checks below, thrown out of line so that the checks stay small enough to be
// inlined where the drawing calls them thousands of times a picture.
[[noreturn]] void throwIntegerOverflow();
[[noreturn]] void throwDivisionByZero();
[[noreturn]] void throwInvalidFloat();

// Signed 32-bit arithmetic that throws "Integer overflow" / "Division by zero" instead of wrapping.
inline std::int32_t checkedAdd(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_add_overflow(a, b, &r)) {
        throwIntegerOverflow();
    }
    return r;
}

inline std::int32_t checkedSub(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_sub_overflow(a, b, &r)) {
        throwIntegerOverflow();
    }
    return r;
}

inline std::int32_t checkedMul(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_mul_overflow(a, b, &r)) {
        throwIntegerOverflow();
    }
    return r;
}

inline std::int32_t checkedNeg(std::int32_t a) {
    return checkedSub(0, a);
}

// Truncates toward zero; the quotient of the most negative number by -1 overflows.
inline std::int32_t checkedDiv(std::int32_t a, std::int32_t b) {
    if (b == 0) {
        throwDivisionByZero();
    }
    if (a == std::numeric_limits<std::int32_t>::min() && b == -1) {
        throwIntegerOverflow();
    }
    return a / b;
}

// A NaN whose highest fraction bit is clear: reading it as a number is an invalid operation.
inline bool isSignallingNaN(std::uint32_t bits) {
    const bool exponentAllOnes = (bits & 0x7F800000u) == 0x7F800000u;
    const bool fractionNonZero = (bits & 0x007FFFFFu) != 0;
    const bool quietBit = (bits & 0x00400000u) != 0;
    return exponentAllOnes && fractionNonZero && !quietBit;
}

// Widens the single with these bits exactly; a signalling NaN throws "Invalid floating point
// operation", as the x87 load would trap.
inline long double singleAsNumber(std::uint32_t bits) {
    if (isSignallingNaN(bits)) {
        throwInvalidFloat();
    }
    return static_cast<long double>(std::bit_cast<float>(bits));
}

// Rounds to single precision (nearest, ties to even) and returns the bits to store.
// A finite value that rounds to infinity throws "Floating point overflow".
std::uint32_t roundToSingleBits(long double value);

// Rounds to the nearest integer, halves to even. A non-finite value or one outside the
// signed 64-bit range throws "Invalid floating point operation".
std::int64_t roundToInt64(long double value);

// roundToInt64, then "Integer overflow" when the result does not fit 32 bits.
std::int32_t roundToInt32(long double value);

// a / b in extended precision: b == 0 throws "Floating point division by zero", or
// "Invalid floating point operation" when a is 0 as well. Quiet NaNs pass through.
long double checkedFloatDiv(long double a, long double b);

}  // namespace dmg
