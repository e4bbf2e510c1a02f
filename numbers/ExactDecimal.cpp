/*
 * Builds the exact decimal digits of significand × 2^binaryExponent with a small unsigned integer
 * of any size. A non-negative exponent shifts the integer left and gives a whole number. A
 * negative exponent k instead multiplies by 5^k, since m / 2^k equals m × 5^k / 10^k, and returns
 * the digits with exponent -k. The digits come from repeated division by 10^9, nine at a time,
 * least significant first.
 */
#include "ExactDecimal.h"

#include <bit>
#include <string>
#include <vector>

namespace dmg {

namespace {

// An unsigned integer of any size, just wide enough for m × 2^e and m × 5^e of a long double.
class BigUint {
  public:
    explicit BigUint(std::uint64_t value) {
        limbs_ = {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
        // Drops a zero high limb, so the value 0 becomes an empty vector, which is what isZero
        // tests.
        trim();
    }

    bool isZero() const { return limbs_.empty(); }

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            // Fits in 64 bits: (2^32 - 1)^2 + (2^32 - 1) is below 2^64.
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry));
        }
    }

    void shiftLeft(unsigned bits) {
        // Example: a shift of 40 bits moves the bits up by 8 inside the limbs, then inserts one
        // zero limb at the low end.
        const unsigned wholeLimbs = bits / 32;
        const unsigned rest = bits % 32;
        if (rest != 0) {
            std::uint32_t carry = 0;
            for (auto& limb : limbs_) {
                // rest is 1 to 31 here, so 32 - rest is a valid shift count for a 32-bit value.
                const std::uint32_t next = limb >> (32 - rest);
                limb = (limb << rest) | carry;
                carry = next;
            }
            if (carry != 0) {
                limbs_.push_back(carry);
            }
        }
        limbs_.insert(limbs_.begin(), wholeLimbs, 0);
    }

    // Divides in place and returns the remainder.
    std::uint32_t divide(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) {
            // remainder is below the divisor and so below 2^32, which keeps the shifted value
            // within 64 bits.
            const std::uint64_t current = (remainder << 32) | *it;
            *it = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        trim();
        return static_cast<std::uint32_t>(remainder);
    }

    std::string toDecimalString() const {
        if (isZero()) {
            return "0";
        }
        constexpr std::uint32_t kChunk = 1'000'000'000;
        constexpr int kChunkDigits = 9;
        BigUint rest = *this;
        std::string reversed;
        while (!rest.isZero()) {
            // Each chunk always yields nine digits, with zeros as padding. This is needed for
            // inner chunks; the surplus zeros of the top chunk are removed below.
            std::uint32_t chunk = rest.divide(kChunk);
            for (int i = 0; i < kChunkDigits; ++i) {
                reversed.push_back(static_cast<char>('0' + chunk % 10));
                chunk /= 10;
            }
        }
        // Example: 1234567890 gives chunk 234567890, then chunk 1, then "098765432100000000"
        // reversed. Popping the trailing zeros leaves the digits of 1234567890.
        while (reversed.size() > 1 && reversed.back() == '0') {
            reversed.pop_back();
        }
        return std::string(reversed.rbegin(), reversed.rend());
    }

  private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) {
            limbs_.pop_back();
        }
    }

    std::vector<std::uint32_t> limbs_;  // least significant first
};

void multiplyByPowerOfFive(BigUint& value, unsigned exponent) {
    // 5^13 = 1 220 703 125 is below 2^32, so one multiply step takes thirteen factors of five.
    constexpr std::uint32_t kFiveTo13 = 1'220'703'125;  // the largest power of 5 in 32 bits
    for (; exponent >= 13; exponent -= 13) {
        value.multiply(kFiveTo13);
    }
    for (; exponent > 0; --exponent) {
        value.multiply(5);
    }
}

}  // namespace

Decimal ExactDecimal(std::uint64_t significand, int binaryExponent) {
    if (significand == 0) {
        return Decimal("0", 0);
    }
    // Dropping trailing zero bits keeps the common, short values cheap.
    const int zeroBits = std::countr_zero(significand);
    significand >>= zeroBits;
    // Example: significand 12 (binary 1100) with exponent -2 becomes 3 with exponent 0, giving "3"
    // without any multiplication by five.
    binaryExponent += zeroBits;

    BigUint scaled(significand);
    if (binaryExponent >= 0) {
        scaled.shiftLeft(static_cast<unsigned>(binaryExponent));
        return Decimal(scaled.toDecimalString(), 0);
    }
    // m / 2^k = m × 5^k / 10^k
    multiplyByPowerOfFive(scaled, static_cast<unsigned>(-binaryExponent));
    // Example: 1 × 2^-3 becomes 125 with exponent -3, which is 0.125.
    return Decimal(scaled.toDecimalString(), binaryExponent);
}

}  // namespace dmg
