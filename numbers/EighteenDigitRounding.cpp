#include "EighteenDigitRounding.h"

#include <array>
#include <cstddef>
#include <optional>

#include "Decimal.h"
#include "ExactDecimal.h"
#include "PowersOfTen.h"

namespace dmg {

namespace {

constexpr int kKeptDecimalPlaces = 17;  // for magnitudes below 10
// For magnitudes of 10 and more; always 18, never the 19th that some magnitudes could keep.
constexpr int kKeptSignificantDigits = 18;

int lastKeptPower(int leadingPower) {
    return leadingPower <= 0 ? -kKeptDecimalPlaces : leadingPower - (kKeptSignificantDigits - 1);
}

// 5^0 to 5^21: the last own power of a value below 2^128 lies between 10^-17 and 10^21.
constexpr auto kPowersOfFive = [] {
    std::array<std::uint64_t, 22> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= 5;
    }
    return powers;
}();

// significand × 2^binaryExponent / 10^power rounded to nearest, ties to even, for a value below
// 2^128; nothing for a larger one. Both the scaled significand and the divisor stay below 2^128:
// below 10 the quotient is below 10^18, from 10 on the power leaves 18 digits before the point.
std::optional<ShortDecimal> roundBelowTwoTo128(std::uint64_t significand, int binaryExponent) {
    constexpr int kWideBits = 128;
    constexpr int kSignificandBits = 64;
    if (binaryExponent > kWideBits - kSignificandBits) {
        return std::nullopt;
    }
    WideUint whole = 0;  // the integer part, for the leading power
    if (binaryExponent >= 0) {
        whole = WideUint{significand} << binaryExponent;
    } else if (binaryExponent > -kSignificandBits) {
        whole = significand >> -binaryExponent;
    }
    const int power = lastKeptPower(decimalDigitCount(whole) - 1);

    // value / 10^power = significand × 5^-power × 2^(binaryExponent - power)
    WideUint scaled = significand;
    WideUint divisor = 1;
    if (power < 0) {
        scaled *= kPowersOfFive[static_cast<std::size_t>(-power)];
    } else {
        divisor = kPowersOfFive[static_cast<std::size_t>(power)];
    }
    const int twos = binaryExponent - power;
    if (twos >= 0) {
        scaled <<= twos;
    } else if (-twos >= kWideBits) {
        // Only below 10, where scaled is below 2^104: far less than half of a unit at 10^-17.
        return ShortDecimal(0, power);
    } else {
        divisor <<= -twos;
    }
    WideUint quotient = scaled / divisor;
    const WideUint remainder = scaled % divisor;
    const WideUint rest = divisor - remainder;
    if (remainder > rest || (remainder == rest && (quotient & 1) != 0)) {
        ++quotient;
    }
    return ShortDecimal(static_cast<std::uint64_t>(quotient), power);
}

}  // namespace

ShortDecimal roundToEighteenDigits(const ExtendedValue& x) {
    if (const std::optional<ShortDecimal> digits =
            roundBelowTwoTo128(x.significand, x.binaryExponent)) {
        return *digits;
    }
    return roundToEighteenDigitsByExpansion(x);
}

ShortDecimal roundToEighteenDigitsByExpansion(const ExtendedValue& x) {
    Decimal digits = ExactDecimal(x.significand, x.binaryExponent);
    if (digits.isZero()) {
        return ShortDecimal(0, 0);
    }
    const int power = lastKeptPower(digits.leadingPower());
    digits.roundAt(power);
    // At most 18 digits and a carry remain.
    std::uint64_t value = 0;
    for (int at = digits.leadingPower(); at >= power; --at) {
        value = value * 10 + static_cast<std::uint64_t>(digits.digitAt(at) - '0');
    }
    return ShortDecimal(value, power);
}

}  // namespace dmg
