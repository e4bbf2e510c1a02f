#include "exchange/ValueText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace dmg::test {
namespace {

using exchange::parseSingleText;
using exchange::parseWholeNumber;
using exchange::singleText;
using exchange::ValueError;

struct SingleCase {
    std::uint32_t bits;
    const char* text;
};

class SingleTextForms : public ::testing::TestWithParam<SingleCase> {};

TEST_P(SingleTextForms, WritesTheFormAndReadsBackTheSameBits) {
    EXPECT_EQ(singleText(GetParam().bits), GetParam().text);
    EXPECT_EQ(parseSingleText(GetParam().text), GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SingleTextForms,
    ::testing::Values(SingleCase{0x00000000, "0"}, SingleCase{0x80000000, "-0"},
                      SingleCase{0x3F800000, "1"}, SingleCase{0x40A33333, "5.1"},
                      SingleCase{0x3DCCCCCD, "0.1"}, SingleCase{0x4CEB79A3, "123456792"},
                      SingleCase{0x7E967699, "1e+38"}, SingleCase{0x7F7FFFFF, "3.4028235e+38"},
                      SingleCase{0x00000001, "1e-45"}, SingleCase{0x807FFFFF, "-1.1754942e-38"},
                      SingleCase{0x7F800000, "inf"}, SingleCase{0xFF800000, "-inf"},
                      SingleCase{0x7FC00000, "nan:0x7fc00000"},
                      SingleCase{0xFFC12345, "nan:0xffc12345"},
                      SingleCase{0x7F800001, "nan:0x7f800001"},
                      SingleCase{0xFFBFFFFF, "nan:0xffbfffff"}));

// A spread of bit patterns over the whole range, NaNs and denormals among them.
TEST(SingleText, RoundTripsEveryPatternOfASpreadSample) {
    std::uint32_t bits = 12345;
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        ASSERT_EQ(parseSingleText(singleText(bits)), bits) << singleText(bits);
    }
}

struct ParseCase {
    const char* text;
    std::uint32_t bits;
};

class SingleTextAccepted : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SingleTextAccepted, RoundsToTheNearestSingle) {
    EXPECT_EQ(parseSingleText(GetParam().text), GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(Table, SingleTextAccepted,
                         ::testing::Values(ParseCase{"0.100000001490116119384765625", 0x3DCCCCCD},
                                           ParseCase{"0.1000000000000000000001", 0x3DCCCCCD},
                                           ParseCase{"5.10", 0x40A33333},
                                           ParseCase{"1E+38", 0x7E967699},
                                           ParseCase{"1.", 0x3F800000}, ParseCase{".5", 0x3F000000},
                                           ParseCase{"-0.0", 0x80000000},
                                           ParseCase{"1.4e-45", 0x00000001},
                                           ParseCase{"nan:0x7FC0ABCD", 0x7FC0ABCD}));

class SingleTextRefused : public ::testing::TestWithParam<const char*> {};

TEST_P(SingleTextRefused, ThrowsAValueErrorQuotingTheText) {
    try {
        parseSingleText(GetParam());
        FAIL() << "accepted " << GetParam();
    } catch (const ValueError& fault) {
        EXPECT_NE(std::string(fault.what()).find(std::string("\"") + GetParam() + "\""),
                  std::string::npos)
            << fault.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SingleTextRefused,
                         ::testing::Values("", "abc", "1e39", "-1e39", "1e-50", "nan", "NaN",
                                           "infinity", "INF", "+inf", "+1", " 1", "1 ", "1,5",
                                           "0x10", "1e", "nan:0x7fc0000", "nan:0x7fc000000",
                                           "nan:0x3f800000", "nan:0x7f800000", "nan:0xzzzzzzzz"));

TEST(WholeNumber, AcceptsTheRangeAndRefusesAllElse) {
    EXPECT_EQ(parseWholeNumber("0", 0, 255), 0);
    EXPECT_EQ(parseWholeNumber("255", 0, 255), 255);
    EXPECT_EQ(parseWholeNumber("007", 0, 255), 7);
    for (const char* text : {"256", "-1", "99999999999999999999999", "", "1.0", "+1", " 1", "a"}) {
        EXPECT_THROW(parseWholeNumber(text, 0, 255), ValueError) << text;
    }
}

}  // namespace
}  // namespace dmg::test
