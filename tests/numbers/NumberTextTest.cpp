/*
 * Table-driven checks of three number-to-text functions: IntToCell for integers, FloatToCell for
 * long doubles as the grid shows them, and FloatToFixed with a chosen width and number of
 * decimals. Each parameterized fixture makes one call per table row and compares the whole text,
 * and the row's label or value is printed on failure. Rows cover rounding ties, sign on values
 * that round to zero, texts wider than asked, the switch to exponent form, an 80-character text
 * limit, NaN and infinity texts, and raw x87 extended encodings built bit by bit.
 */
#include "numbers/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/numbers/ExtendedBits.h"

namespace dmg::test {
namespace {

// Gives a float with exactly these bits, so the table can name NaNs by their sign and payload
// bits, which numeric_limits does not provide.
float floatFromBits(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// Spells out padding in expected texts, e.g. blanks(37) ahead of the digits.
std::string blanks(std::size_t count) {
    return std::string(count, ' ');
}

struct IntCase {
    std::int32_t value;
    const char* text;
};

class IntToCellTest : public testing::TestWithParam<IntCase> {};

// Per the rows, values of up to four characters are right-aligned in four, and longer ones come
// out whole: 12345 gives five characters and the int32 minimum gives eleven.
TEST_P(IntToCellTest, PadsToFourNeverCuts) {
    EXPECT_EQ(dmg::IntToCell(GetParam().value), GetParam().text) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntToCellTest,
    testing::Values(IntCase{0, "   0"}, IntCase{7, "   7"}, IntCase{255, " 255"},
                    IntCase{-5, "  -5"}, IntCase{-123, "-123"}, IntCase{1234, "1234"},
                    IntCase{12345, "12345"}, IntCase{2147483647, "2147483647"},
                    IntCase{std::numeric_limits<std::int32_t>::min(), "-2147483648"}));

struct CellCase {
    const char* label;
    float value;
    const char* text;
};

class FloatToCellTest : public testing::TestWithParam<CellCase> {};

// Singles reach the grid widened exactly, so the table feeds them the same way.
TEST_P(FloatToCellTest, ShowsTheStoredSingle) {
    // The single itself, not its decimal literal, is what gets rounded: 2.675f is stored a little
    // below 2.675 and shows 2.67, while 0.125f is an exact tie and shows 0.13.
    EXPECT_EQ(dmg::FloatToCell(static_cast<long double>(GetParam().value)), GetParam().text)
        << GetParam().label;
}

// Expected texts are ten characters with two decimals; exact binary ties (0.125, 0.375) round half
// away from zero, values that round to zero keep their minus sign, and wider values are not cut
// (123456789 gives twelve characters). The largest single below 2^120 still prints in fixed form
// with zeros after the 18th significant digit, while 2^120 and above use one decimal and a
// four-digit exponent; 9.96e37 carries to 1.0E+0038. Denormals all show 0.00 with their sign.
INSTANTIATE_TEST_SUITE_P(
    Table, FloatToCellTest,
    testing::Values(
        CellCase{"zero", 0.0f, "      0.00"}, CellCase{"negative zero", -0.0f, "     -0.00"},
        CellCase{"1.5", 1.5f, "      1.50"}, CellCase{"-1.5", -1.5f, "     -1.50"},
        CellCase{"exact half up", 0.125f, "      0.13"},
        CellCase{"exact half away from zero", -0.125f, "     -0.13"},
        CellCase{"exact half of an odd digit", 0.375f, "      0.38"},
        CellCase{"2.675 lies below", 2.675f, "      2.67"},
        CellCase{"1.005 lies below", 1.005f, "      1.00"},
        CellCase{"negative rounds to zero", -0.001f, "     -0.00"},
        CellCase{"0.999", 0.999f, "      1.00"}, CellCase{"carry into tens", 9.999f, "     10.00"},
        CellCase{"negative carry", -9.999f, "    -10.00"},
        CellCase{"9.995 lies below", 9.995f, "      9.99"},
        CellCase{"99.995 lies above", 99.995f, "    100.00"},
        CellCase{"-12.25", -12.25f, "    -12.25"}, CellCase{"12345.678", 12345.678f, "  12345.68"},
        CellCase{"wider than the cell", 123456789.0f, "123456792.00"},
        CellCase{"digits past the 18th are zeros", 1.5e30f, "1499999947013335600000000000000.00"},
        CellCase{"largest single in fixed form", 0x1.fffffep119f,
                 "1329227916556753360000000000000000000.00"},
        CellCase{"2^120 starts the exponent form", 0x1p120f, " 1.3E+0036"},
        CellCase{"3.4e38", 3.4e38f, " 3.4E+0038"}, CellCase{"-3.4e38", -3.4e38f, "-3.4E+0038"},
        CellCase{"exponent carry", 9.96e37f, " 1.0E+0038"},
        CellCase{"largest single", std::numeric_limits<float>::max(), " 3.4E+0038"},
        CellCase{"smallest denormal", 0x1p-149f, "      0.00"},
        CellCase{"negative denormal", -0x1p-149f, "     -0.00"},
        CellCase{"largest denormal", 0x1.fffffcp-127f, "      0.00"},
        CellCase{"quiet NaN", std::numeric_limits<float>::quiet_NaN(), "       Nan"},
        CellCase{"negative quiet NaN", floatFromBits(0xFFC00000u), "       Nan"},
        CellCase{"NaN with payload", floatFromBits(0x7FC12345u), "       Nan"},
        CellCase{"positive infinity", std::numeric_limits<float>::infinity(), "      +Inf"},
        CellCase{"negative infinity", -std::numeric_limits<float>::infinity(), "      -Inf"}));

// The expected text is a std::string, so rows can build it from blanks() and repeated zeros.
struct FixedCase {
    const char* label;
    long double value;
    std::uint8_t width;
    std::uint8_t decimals;
    std::string text;
};

class FloatToFixedTest : public testing::TestWithParam<FixedCase> {};

TEST_P(FloatToFixedTest, MatchesTable) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(dmg::FloatToFixed(c.value, c.width, c.decimals), c.text) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    ViewerWidth, FloatToFixedTest,
    testing::Values(FixedCase{"1.5", 1.5L, 5, 2, " 1.50"}, FixedCase{"half", 0.125L, 5, 2, " 0.13"},
                    FixedCase{"negative half", -0.125L, 5, 2, "-0.13"},
                    FixedCase{"wider, not cut", -12.25L, 5, 2, "-12.25"},
                    FixedCase{"100", 100.0L, 5, 2, "100.00"},
                    FixedCase{"exponent form", 0x1p120L, 5, 2, " 1.3E+0036"},
                    FixedCase{"exponent form, negative", -0x1p120L, 5, 2, "-1.3E+0036"},
                    FixedCase{"half to one", 0.5L, 5, 0, "    1"},
                    FixedCase{"half away from zero, not to even", 2.5L, 5, 0, "    3"},
                    FixedCase{"negative half", -2.5L, 5, 0, "   -3"},
                    FixedCase{"no point without decimals", 12.0L, 5, 0, "   12"},
                    FixedCase{"negative to zero", -0.4L, 5, 0, "   -0"}));

// The result never exceeds 80 characters: 37 blanks plus "1.5" plus 40 zeros is 80, so asking for
// 216 or 255 decimals gives the same text, and 255 decimals count as 216. The width-100 row comes
// out as exactly 80 blanks. For 0.1f the text shows its 17 own decimals, then zeros up to the
// limit; the negative row has one blank fewer for the minus sign.
INSTANTIATE_TEST_SUITE_P(
    TextLimit, FloatToFixedTest,
    testing::Values(FixedCase{"padding cut at 80", 1.5L, 100, 2, blanks(80)},
                    FixedCase{"width 0 never pads", 1.5L, 0, 2, "1.50"},
                    FixedCase{"216 decimals", 1.5L, 255, 216,
                              blanks(37) + "1.5" + std::string(40, '0')},
                    FixedCase{"255 decimals count as 216", 1.5L, 255, 255,
                              blanks(37) + "1.5" + std::string(40, '0')},
                    FixedCase{"17 own decimals, then zeros", 0.1f, 255, 255,
                              blanks(37) + "0.10000000149011612" + std::string(24, '0')},
                    FixedCase{"negative, 216 decimals", -0.1f, 255, 216,
                              blanks(36) + "-0.10000000149011612" + std::string(24, '0')}));

// Values beyond single precision show how the own digits are cut and rounded.
INSTANTIATE_TEST_SUITE_P(
    OwnDigits, FloatToFixedTest,
    testing::Values(
        FixedCase{"17th decimal, tie to even digit", 0x1p-18L, 0, 20, "0.00000381469726562000"},
        FixedCase{"17th decimal, tie to even up", 0x3p-18L, 0, 20, "0.00001144409179688000"},
        FixedCase{"just below a half rounds as the own digits", 0.125L - 0x1p-66L, 0, 2, "0.13"},
        FixedCase{"18th digit, tie to even down", 1000000000000000005.0L, 0, 2,
                  "1000000000000000000.00"},
        FixedCase{"18th digit, tie to even up", 1000000000000000015.0L, 0, 2,
                  "1000000000000000020.00"},
        FixedCase{"18th digit, tie stays even", 1000000000000000025.0L, 0, 2,
                  "1000000000000000020.00"},
        FixedCase{"18th digit, above a tie", 1000000000000000026.0L, 0, 2,
                  "1000000000000000030.00"},
        FixedCase{"2^100", 0x1p100L, 0, 2, "1267650600228229400000000000000.00"}));

// In exponent form the width sets the significant digits and decimals are ignored: width 10 gives
// 2 digits, 12 gives 4 and 26 gives 18, while width 30 still gives 18, the cap, padded to 30.
// Positive values keep a leading blank where the sign goes, and the exponent has room for 4932,
// the largest long double's.
INSTANTIATE_TEST_SUITE_P(
    ExponentForm, FloatToFixedTest,
    testing::Values(
        FixedCase{"4 digits at width 12", 0x1p120L, 12, 2, " 1.329E+0036"},
        FixedCase{"at most 18 digits", 0x1p120L, 30, 2, "     1.32922799578491587E+0036"},
        FixedCase{"decimals do not matter", 0x1p120L, 10, 200, " 1.3E+0036"},
        FixedCase{"rounds the own digits", 0xbc143fa4e250eb31p63L, 10, 2, " 1.3E+0038"},
        FixedCase{"far above single range", 1e4000L, 10, 2, " 1.0E+4000"},
        FixedCase{"largest long double", LDBL_MAX, 10, 2, " 1.2E+4932"},
        FixedCase{"largest long double, 18 digits", LDBL_MAX, 26, 2, " 1.18973149535723177E+4932"},
        FixedCase{"largest negative long double", -LDBL_MAX, 5, 2, "-1.2E+4932"}));

// Values far below a single's range show as 0.00 with their sign; with 216 decimals at width 0 the
// text is "0." plus 78 zeros, again 80 characters.
INSTANTIATE_TEST_SUITE_P(
    Tiny, FloatToFixedTest,
    testing::Values(FixedCase{"far below single range", 1e-4000L, 10, 2, "      0.00"},
                    FixedCase{"smallest denormal", std::numeric_limits<long double>::denorm_min(),
                              10, 2, "      0.00"},
                    FixedCase{"negative smallest denormal",
                              -std::numeric_limits<long double>::denorm_min(), 10, 2, "     -0.00"},
                    FixedCase{"smallest denormal, all decimals",
                              std::numeric_limits<long double>::denorm_min(), 0, 216,
                              "0." + std::string(78, '0')}));

// One 80-bit extended value as its 64-bit significand and its 16-bit sign-and-exponent word, put
// together by extendedFromBits, so the table can reach encodings no arithmetic produces.
struct RawCase {
    const char* label;
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    const char* text;
};

class RawExtendedTest : public testing::TestWithParam<RawCase> {};

// Encodings the x87 rejects as operands read as NaN, as the FPU treats them.
TEST_P(RawExtendedTest, EveryEncodingHasAText) {
    const RawCase& c = GetParam();
    EXPECT_EQ(dmg::FloatToCell(extendedFromBits(c.significand, c.signAndExponent)), c.text)
        << c.label;
}

// Encodings with the explicit integer bit clear under a nonzero exponent (unnormal,
// pseudo-infinity, pseudo-NaN) show Nan; 0xFFFF with only the integer bit set is negative
// infinity; a set integer bit under exponent 0 shows 0.00. Exponent 0x3FFF + 120 is 2^120 and
// switches to exponent form, while the all-ones significand one exponent lower is the largest
// value below it and stays fixed.
INSTANTIATE_TEST_SUITE_P(
    Table, RawExtendedTest,
    testing::Values(RawCase{"unnormal", 0x4000000000000000u, 0x3FFF, "       Nan"},
                    RawCase{"pseudo-infinity", 0, 0x7FFF, "       Nan"},
                    RawCase{"pseudo-NaN", 0x4000000000000001u, 0xFFFF, "       Nan"},
                    RawCase{"infinity", 0x8000000000000000u, 0xFFFF, "      -Inf"},
                    RawCase{"pseudo-denormal", 0x8000000000000000u, 0x0000, "      0.00"},
                    RawCase{"2^120 from its bits", 0x8000000000000000u, 0x3FFF + 120, " 1.3E+0036"},
                    RawCase{"just below 2^120", 0xFFFFFFFFFFFFFFFFu, 0x3FFF + 119,
                            "1329227995784915870000000000000000000.00"}));

}  // namespace
}  // namespace dmg::test
