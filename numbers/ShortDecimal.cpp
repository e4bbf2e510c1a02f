#include "ShortDecimal.h"

#include <array>
#include <cstddef>

#include "PowersOfTen.h"

namespace dmg {

namespace {

// Past the 20th place every digit of a 64-bit value is a leading zero.
constexpr int kMaxDigits = 20;

// 10^0 to 10^19, in 64 bits for a cheap division.
constexpr auto kNarrowPowersOfTen = [] {
    std::array<std::uint64_t, kMaxDigits> powers{};
    for (std::size_t i = 0; i < powers.size(); ++i) {
        powers[i] = static_cast<std::uint64_t>(kPowersOfTen[i]);
    }
    return powers;
}();

}  // namespace

int ShortDecimal::leadingPower() const {
    int count = 1;
    while (count < kMaxDigits && digits_ >= kNarrowPowersOfTen[static_cast<std::size_t>(count)]) {
        ++count;
    }
    return exponent_ + count - 1;
}

char ShortDecimal::digitAt(int power) const {
    char digit;
    writeDigits(power, power, &digit);
    return digit;
}

char* ShortDecimal::writeDigits(int high, int low, char* out) const {
    if (high < low) {
        return out;
    }
    // From the last digit backwards, so that each digit takes one division. Widened: the places
    // asked for reach some 16 500 below the digits for the smallest values.
    const long long count = static_cast<long long>(high) - low + 1;
    char* const end = out + count;
    std::uint64_t rest = digits_;
    const long long dropped = static_cast<long long>(low) - exponent_;
    if (dropped > 0) {
        rest =
            dropped < kMaxDigits ? rest / kNarrowPowersOfTen[static_cast<std::size_t>(dropped)] : 0;
    }
    char* at = end;
    for (long long power = low; power <= high; ++power) {
        if (power < exponent_) {
            *--at = '0';
        } else {
            *--at = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
    }
    return end;
}

void ShortDecimal::roundHalfAwayAt(int power) {
    if (exponent_ >= power) {
        return;
    }
    const long long dropCount = static_cast<long long>(power) - exponent_;
    if (dropCount >= kMaxDigits) {
        digits_ = 0;  // the first digit dropped is a leading zero: below half
    } else {
        const std::uint64_t unit = kNarrowPowersOfTen[static_cast<std::size_t>(dropCount)];
        const std::uint64_t kept = digits_ / unit;
        digits_ = kept + (digits_ % unit >= unit / 2 ? 1 : 0);
    }
    exponent_ = power;
}

bool ShortDecimal::operator==(const ShortDecimal& other) const {
    if (isZero() || other.isZero()) {
        return isZero() && other.isZero();
    }
    if (leadingPower() != other.leadingPower()) {
        return false;
    }
    const int last = exponent_ < other.exponent_ ? exponent_ : other.exponent_;
    for (int power = leadingPower(); power >= last; --power) {
        if (digitAt(power) != other.digitAt(power)) {
            return false;
        }
    }
    return true;
}

}  // namespace dmg
