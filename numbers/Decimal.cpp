#include "Decimal.h"

#include <algorithm>
#include <utility>

namespace dmg {

namespace {

// Adds one unit of the last digit.
void incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

Decimal::Decimal(std::string digits, int exponent)
    : digits_(std::move(digits)), exponent_(exponent) {}

int Decimal::leadingPower() const {
    return exponent_ + static_cast<int>(digits_.size()) - 1;
}

char Decimal::digitAt(int power) const {
    if (power < exponent_ || power > leadingPower()) {
        return '0';
    }
    return digits_[static_cast<std::size_t>(leadingPower() - power)];
}

bool Decimal::roundsUp(std::size_t keptCount) const {
    const char firstDropped = digits_[keptCount];
    if (firstDropped != '5') {
        return firstDropped >= '5';
    }
    const bool restNonZero =
        std::any_of(digits_.begin() + static_cast<std::ptrdiff_t>(keptCount) + 1, digits_.end(),
                    [](char c) { return c != '0'; });
    const bool lastKeptOdd = keptCount > 0 && (digits_[keptCount - 1] - '0') % 2 == 1;
    return restNonZero || lastKeptOdd;
}

void Decimal::roundAt(int power) {
    if (exponent_ >= power) {
        return;
    }
    // Widened: power - exponent_ spans up to some 16 500 places for the smallest denormals.
    const long long dropCount = static_cast<long long>(power) - exponent_;
    const long long length = static_cast<long long>(digits_.size());
    std::string kept;
    bool up = false;
    if (dropCount <= length) {
        const auto keptCount = static_cast<std::size_t>(length - dropCount);
        kept = digits_.substr(0, keptCount);
        up = roundsUp(keptCount);
    }
    // A longer drop leaves a leading zero as the first dropped digit: below half, never up.
    if (up) {
        incrementDigits(kept);
    }
    digits_ = kept.empty() ? "0" : std::move(kept);
    exponent_ = power;
}

}  // namespace dmg
