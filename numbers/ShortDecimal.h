#pragma once

#include <cstdint>

namespace dmg {

// A non-negative decimal of at most 19 digits: digits × 10^exponent. A value rounded to eighteen
// digits (its first 18 significant digits, or 17 decimals below 10, and a carry) always fits, so
// the texts are built from them without a string of digits or an allocation.
class ShortDecimal {
  public:
    ShortDecimal(std::uint64_t digits, int exponent) : digits_(digits), exponent_(exponent) {}

    bool isZero() const { return digits_ == 0; }
    // The power of ten of the first digit; only for a non-zero value.
    int leadingPower() const;
    // The digit at 10^power, '0' outside the digits.
    char digitAt(int power) const;
    // The digits from 10^high down to 10^low written to out, '0' outside the digits; returns the
    // end of what was written.
    char* writeDigits(int high, int low, char* out) const;
    // Rounds half away from zero to a multiple of 10^power; a carry may add a leading digit.
    void roundHalfAwayAt(int power);

    bool operator==(const ShortDecimal& other) const;

  private:
    std::uint64_t digits_;
    int exponent_;
};

}  // namespace dmg
