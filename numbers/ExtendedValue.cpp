/*
 * Splits an x87 80-bit long double into sign, kind, significand and exponent by copying its bytes,
 * never by a floating-point operation. The static_asserts pin the layout this relies on: the
 * 64-bit significand in the first eight little-endian bytes, then the sign bit and a 15-bit biased
 * exponent. A finite value is m × 2^(e − 16383 − 63), with the explicit integer bit inside m.
 */
#include "ExtendedValue.h"

#include <bit>
#include <cfloat>
#include <cstring>

namespace dmg {

static_assert(LDBL_MANT_DIG == 64, "extended precision must be the x87 80-bit format");
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr int kExponentBias = 16383;
constexpr int kFractionBits = 63;
constexpr std::uint16_t kInfinityOrNaNExponent = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr int kExponentFormFrom = 120;

}  // namespace

ExtendedValue decomposeExtended(long double value) {
    // Only the first ten bytes carry the value; the rest of the object is padding.
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8,
                sizeof signAndExponent);

    ExtendedValue x;
    x.negative = (signAndExponent & 0x8000u) != 0;
    const std::uint16_t biased = signAndExponent & 0x7FFFu;
    const bool integerBit = (significand & kIntegerBit) != 0;

    if (biased == kInfinityOrNaNExponent) {
        x.kind =
            significand == kIntegerBit ? ExtendedValue::Kind::Infinite : ExtendedValue::Kind::NaN;
        return x;
    }
    if (biased != 0 && !integerBit) {
        x.kind = ExtendedValue::Kind::NaN;  // unnormal
        return x;
    }
    x.significand = significand;
    // Denormals (and pseudo-denormals) share the smallest normal exponent.
    const int unbiased = (biased == 0 ? 1 : biased) - kExponentBias;
    x.binaryExponent = unbiased - kFractionBits;
    x.atLeastTwoTo120 = biased != 0 && unbiased >= kExponentFormFrom;
    return x;
}

}  // namespace dmg
