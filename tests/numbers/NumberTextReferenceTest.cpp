// The number texts against a plain reference: the value's whole exact decimal expansion, rounded
// as a string of digits. The texts take their own digits from 128-bit integer arithmetic below
// 2^128; over singles of every exponent, random extended values, exact ties at the last own
// digit and the neighbours of powers of ten both must give the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "numbers/Decimal.h"
#include "numbers/EighteenDigitRounding.h"
#include "numbers/ExactDecimal.h"
#include "numbers/ExtendedValue.h"
#include "numbers/NumberText.h"
#include "tests/numbers/ExtendedBits.h"

namespace dmg::test {
namespace {

constexpr std::uint16_t kBias = 16383;

// The digits the value owns, the whole expansion rounded once: 17 decimals below 10, else 18
// significant digits, to nearest with ties to even.
Decimal referenceOwnDigits(const ExtendedValue& x) {
    Decimal digits = dmg::ExactDecimal(x.significand, x.binaryExponent);
    if (!digits.isZero()) {
        const int leading = digits.leadingPower();
        digits.roundAt(leading <= 0 ? -17 : leading - 17);
    }
    return digits;
}

// digits rounded half away from zero to a multiple of 10^power, as the texts round what they
// show; a carry may add a leading digit.
Decimal roundedHalfAway(const Decimal& digits, int power) {
    if (digits.isZero() || digits.leadingPower() < power - 1) {
        return Decimal("0", power);
    }
    std::string kept;
    for (int at = digits.leadingPower(); at >= power; --at) {
        kept += digits.digitAt(at);
    }
    if (digits.digitAt(power - 1) >= '5') {
        auto digit = kept.rbegin();
        for (; digit != kept.rend() && *digit == '9'; ++digit) {
            *digit = '0';
        }
        if (digit == kept.rend()) {
            kept.insert(kept.begin(), '1');
        } else {
            ++*digit;
        }
    }
    return kept.empty() ? Decimal("0", power) : Decimal(kept, power);
}

std::string referenceFixed(const ExtendedValue& x, const Decimal& own, int decimals) {
    const Decimal digits = roundedHalfAway(own, -decimals);
    std::string text = x.negative ? "-" : "";
    const int leading = digits.isZero() ? 0 : std::max(digits.leadingPower(), 0);
    for (int power = leading; power >= 0; --power) {
        text += digits.digitAt(power);
    }
    if (decimals > 0) {
        text += '.';
        for (int power = -1; power >= -decimals; --power) {
            text += digits.digitAt(power);
        }
    }
    return text;
}

std::string referenceExponentForm(const ExtendedValue& x, const Decimal& own, int width) {
    const int significant = std::clamp(width - 8, 2, 18);
    const Decimal digits = roundedHalfAway(own, own.leadingPower() - (significant - 1));
    const int exponent = digits.leadingPower();
    std::string text = x.negative ? "-" : " ";
    text += digits.digitAt(exponent);
    text += '.';
    for (int power = exponent - 1; power > exponent - significant; --power) {
        text += digits.digitAt(power);
    }
    const std::string exponentDigits = std::to_string(std::abs(exponent));
    text += exponent < 0 ? "E-" : "E+";
    return text + std::string(4 - std::min<std::size_t>(exponentDigits.size(), 4), '0') +
           exponentDigits;
}

struct Format {
    std::uint8_t width;
    std::uint8_t decimals;
};

// The cell's own, none, one short of the own decimals, past them, the most, and the widths of
// the exponent form from its fewest digits to its most.
constexpr Format kFormats[] = {{10, 2}, {0, 0},   {5, 1},  {0, 16}, {0, 17},
                               {0, 20}, {3, 216}, {12, 2}, {26, 2}, {30, 5}};

// Finite values only: the reference knows no NaN.
void expectLikeReference(long double value) {
    const ExtendedValue x = dmg::decomposeExtended(value);
    ASSERT_EQ(x.kind, ExtendedValue::Kind::Finite);
    const Decimal own = referenceOwnDigits(x);
    for (const Format& format : kFormats) {
        std::string expected = x.atLeastTwoTo120
                                   ? referenceExponentForm(x, own, format.width)
                                   : referenceFixed(x, own, std::min<int>(format.decimals, 216));
        if (expected.size() < format.width) {
            expected.insert(0, format.width - expected.size(), ' ');
        }
        expected.resize(std::min<std::size_t>(expected.size(), 80));
        const std::string text = dmg::FloatToFixed(value, format.width, format.decimals);
        if (text != expected) {
            ADD_FAILURE() << "width " << int{format.width} << ", " << int{format.decimals}
                          << " decimals, significand 0x" << std::hex << x.significand << std::dec
                          << " × 2^" << x.binaryExponent << (x.negative ? ", negative" : "")
                          << ": \"" << text << "\", reference \"" << expected << "\"";
            return;
        }
    }
    EXPECT_TRUE(dmg::roundToEighteenDigits(x) == dmg::roundToEighteenDigitsByExpansion(x))
        << "significand 0x" << std::hex << x.significand << std::dec << " × 2^" << x.binaryExponent;
}

using Values = std::vector<long double>;

// Each single exponent with its smallest, largest and a few random significands, both signs.
Values everySingleExponent() {
    std::mt19937 random(1);
    Values values;
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
        std::vector<std::uint32_t> fractions{0, 1, 2, 3, 0x400000, 0x7FFFFE, 0x7FFFFF};
        for (int i = 0; i < 20; ++i) {
            fractions.push_back(random() & 0x7FFFFF);
        }
        for (const std::uint32_t fraction : fractions) {
            for (const std::uint32_t sign : {0u, 0x80000000u}) {
                values.push_back(std::bit_cast<float>(sign | exponent << 23 | fraction));
            }
        }
    }
    return values;
}

// Random bit patterns of singles, as a damage file holds them.
Values randomSingles() {
    std::mt19937 random(2);
    Values values;
    while (values.size() < 100'000) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    return values;
}

// Random 64-bit significands over every exponent from far below 10^-17 to beyond 2^128, where
// the digits come from the expansion again; and some denormals.
Values randomExtended() {
    std::mt19937_64 random(3);
    std::uniform_int_distribution<int> exponents(kBias - 200, kBias + 140);
    Values values;
    for (int i = 0; i < 60'000; ++i) {
        const auto signAndExponent =
            static_cast<std::uint16_t>(exponents(random) | (i % 2 == 0 ? 0 : 0x8000));
        values.push_back(extendedFromBits(random() | std::uint64_t{1} << 63, signAndExponent));
    }
    for (int i = 0; i < 20; ++i) {
        values.push_back(extendedFromBits(random() >> (i * 3), 0));
    }
    return values;
}

// Exact halves of a unit of the last own digit, and a step either side: odd × 2^-18 below 10,
// odd × 2^(p - 1) for the 18 digits ending at 10^p with p < 0, and (2d + 1) × 5 for p = 1.
Values tiesAtTheLastOwnDigit() {
    std::mt19937_64 random(4);
    Values values;
    auto addWithNeighbours = [&](long double value) {
        values.push_back(value);
        values.push_back(std::nextafter(value, 0.0L));
        values.push_back(std::nextafter(value, 100.0L * value));
        values.push_back(-value);
    };
    for (int i = 0; i < 2000; ++i) {
        addWithNeighbours(std::ldexp(static_cast<long double>(random() % 2'621'440 | 1), -18));
    }
    for (int p = -16; p < 0; ++p) {
        const auto fives = static_cast<std::uint64_t>(std::pow(5.0L, -p));
        const std::uint64_t low = 200'000'000'000'000'000 / fives;
        for (int i = 0; i < 200; ++i) {
            const std::uint64_t odd = (low + random() % (9 * low)) | 1;
            addWithNeighbours(std::ldexp(static_cast<long double>(odd), p - 1));
        }
    }
    for (int i = 0; i < 200; ++i) {
        const std::uint64_t digits = 100'000'000'000'000'000 + random() % 900'000'000'000'000'000;
        addWithNeighbours(static_cast<long double>(digits * 2 + 1) * 5.0L);
    }
    return values;
}

// A few steps either side of every power of ten a value below 2^130 reaches, and of the
// carries 9.995, 99.995 and the like.
Values besidePowersOfTen() {
    Values values;
    for (int k = -22; k <= 40; ++k) {
        for (const long double centre : {std::pow(10.0L, k), std::pow(10.0L, k) * (1.0L - 5e-18L),
                                         9.995L * std::pow(10.0L, k)}) {
            long double below = centre;
            long double above = centre;
            for (int step = 0; step < 4; ++step) {
                values.push_back(below);
                values.push_back(above);
                below = std::nextafter(below, 0.0L);
                above = std::nextafter(above, 1e300L);
            }
        }
    }
    return values;
}

struct Family {
    const char* label;
    std::function<Values()> values;
};

void PrintTo(const Family& family, std::ostream* out) {
    *out << family.label;
}

class NumberTextReferenceTest : public testing::TestWithParam<Family> {};

TEST_P(NumberTextReferenceTest, TextsMatchTheWholeExpansion) {
    for (const long double value : GetParam().values()) {
        expectLikeReference(value);
        if (HasFailure()) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Values, NumberTextReferenceTest,
                         testing::Values(Family{"every single exponent", everySingleExponent},
                                         Family{"random singles", randomSingles},
                                         Family{"random extended values", randomExtended},
                                         Family{"ties at the last own digit",
                                                tiesAtTheLastOwnDigit},
                                         Family{"beside powers of ten", besidePowersOfTen}),
                         [](const testing::TestParamInfo<Family>& info) {
                             std::string name = info.param.label;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

}  // namespace
}  // namespace dmg::test
