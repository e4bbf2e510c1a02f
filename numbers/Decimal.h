#pragma once

#include <string>

namespace dmg {

// A non-negative decimal: digits × 10^exponent. digits has no leading zeros; zero is "0".
class Decimal {
  public:
    Decimal(std::string digits, int exponent);

    bool isZero() const { return digits_ == "0"; }
    // The power of ten of the first digit; only for a non-zero value.
    int leadingPower() const;
    // The digit at 10^power, '0' outside the digits.
    char digitAt(int power) const;
    // Rounds to nearest, ties to even, to a multiple of 10^power; a carry may add a leading digit.
    void roundAt(int power);

  private:
    bool roundsUp(std::size_t keptCount) const;

    std::string digits_;
    int exponent_;
};

}  // namespace dmg
