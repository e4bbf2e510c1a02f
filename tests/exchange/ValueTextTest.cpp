/*
 * Tests the text forms of 32-bit singles and whole numbers and the escaping of text for a
 * terminal. singleText and parseSingleText must turn a table of bit patterns and a wide
 * pseudo-random sample into text and back without changing a bit. Longer or looser decimal forms
 * must round to the nearest single. Malformed texts must throw a ValueError that quotes them.
 * printableText must show, as \xNN escapes, the bytes that could steer a terminal, with ASCII and
 * UTF-8 checked separately.
 */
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

// Each case is checked both ways: bits to text, then text back to the same bits.
TEST_P(SingleTextForms, WritesTheFormAndReadsBackTheSameBits) {
    EXPECT_EQ(singleText(GetParam().bits), GetParam().text);
    EXPECT_EQ(parseSingleText(GetParam().text), GetParam().bits);
}

// Signed zero, denormals and both infinities get their own forms. A NaN is written as nan:0x and
// eight lowercase hex digits, which keeps its sign and payload.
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
    // A fixed seed makes the sample the same on every run.
    std::uint32_t bits = 12345;
    for (int i = 0; i < 200000; ++i) {
        // A linear congruential step that wraps modulo 2^32 through unsigned overflow, scattering
        // the patterns over the whole range.
        bits = bits * 1664525u + 1013904223u;
        // ASSERT stops at the first mismatch and prints the text that failed.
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

// A text with more digits than a single holds rounds to the nearest single, as
// 0.1000000000000000000001 does. 1.4e-45 gives the same bits as the table's 1e-45. An uppercase E,
// a trailing or leading point, and uppercase hex digits after nan:0x are accepted.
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

// Passes only if the text is refused and the message quotes it in double quotes. Accepting the
// text fails the test.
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

// Refused texts include values past the single range at either end, which are not rounded. Also
// refused: bare nan or inf spellings, a plus sign, spaces, a comma, hex, a cut exponent, and nan:
// with seven or nine digits. So are nan: patterns that the table writes as 1 or inf, and digits
// that are not hex.
INSTANTIATE_TEST_SUITE_P(Table, SingleTextRefused,
                         ::testing::Values("", "abc", "1e39", "-1e39", "1e-50", "nan", "NaN",
                                           "infinity", "INF", "+inf", "+1", " 1", "1 ", "1,5",
                                           "0x10", "1e", "nan:0x7fc0000", "nan:0x7fc000000",
                                           "nan:0x3f800000", "nan:0x7f800000", "nan:0xzzzzzzzz"));

// The range is inclusive and leading zeros are allowed. Signs, spaces, fractions, letters, the
// empty text and numbers too large for any integer are refused.
TEST(WholeNumber, AcceptsTheRangeAndRefusesAllElse) {
    EXPECT_EQ(parseWholeNumber("0", 0, 255), 0);
    EXPECT_EQ(parseWholeNumber("255", 0, 255), 255);
    EXPECT_EQ(parseWholeNumber("007", 0, 255), 7);
    for (const char* text : {"256", "-1", "99999999999999999999999", "", "1.0", "+1", " 1", "a"}) {
        EXPECT_THROW(parseWholeNumber(text, 0, 255), ValueError) << text;
    }
}

// The text and the form expected from it under each charset.
struct PrintableCase {
    const char* name;
    std::string text;
    std::string inAscii;
    std::string inUtf8;
};

void PrintTo(const PrintableCase& param, std::ostream* out) {
    *out << param.name;
}

class PrintableText : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableText, ShowsWhatCouldSteerATerminalAsHexBytes) {
    EXPECT_EQ(exchange::printableText(GetParam().text, exchange::Charset::Ascii),
              GetParam().inAscii);
    EXPECT_EQ(exchange::printableText(GetParam().text, exchange::Charset::Utf8), GetParam().inUtf8);
}

using namespace std::string_literals;

// Under Ascii every byte outside printable ASCII becomes \xNN. Under Utf8, valid characters are
// kept. C0 controls, DEL, C1 controls raw or encoded, and bidirectional controls are still
// escaped, and so is every byte of an invalid sequence. The neighbours of those controls are kept.
INSTANTIATE_TEST_SUITE_P(
    Table, PrintableText,
    ::testing::Values(
        PrintableCase{"Plain", "01damage.dat ~!\\", "01damage.dat ~!\\", "01damage.dat ~!\\"},
        PrintableCase{"C0AndDelete", "\0\x01\t\n\x1b\x1f\x7f"s,
                      "\\x00\\x01\\x09\\x0a\\x1b\\x1f\\x7f", "\\x00\\x01\\x09\\x0a\\x1b\\x1f\\x7f"},
        PrintableCase{"RawC1", "\x80\x9b\x9f", "\\x80\\x9b\\x9f", "\\x80\\x9b\\x9f"},
        // U+0080, U+009D and U+009F: the C1 controls written in UTF-8.
        PrintableCase{"EncodedC1", "\xc2\x80\xc2\x9d\xc2\x9f", "\\xc2\\x80\\xc2\\x9d\\xc2\\x9f",
                      "\\xc2\\x80\\xc2\\x9d\\xc2\\x9f"},
        // U+00A0 and U+00FC lie just past them.
        PrintableCase{"LatinLetters", "\xc2\xa0\xc3\xbc", "\\xc2\\xa0\\xc3\\xbc",
                      "\xc2\xa0\xc3\xbc"},
        // U+061C, U+200E, U+200F, U+202A, U+202E, U+2066, U+2069.
        PrintableCase{
            "BidirectionalControls",
            "\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa9",
            "\\xd8\\x9c\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xe2\\x80\\xaa\\xe2\\x80\\xae\\xe2\\x81\\xa6"
            "\\xe2\\x81\\xa9",
            "\\xd8\\x9c\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xe2\\x80\\xaa\\xe2\\x80\\xae\\xe2\\x81\\xa6"
            "\\xe2\\x81\\xa9"},
        // U+200D, U+2029, U+202F and U+206A, beside the bidirectional controls, steer nothing.
        PrintableCase{"NeighboursOfTheControls", "\xe2\x80\x8d\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xaa",
                      "\\xe2\\x80\\x8d\\xe2\\x80\\xa9\\xe2\\x80\\xaf\\xe2\\x81\\xaa",
                      "\xe2\x80\x8d\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xaa"},
        PrintableCase{"FourByteCharacter", "\xf0\x9f\x9b\xa9", "\\xf0\\x9f\\x9b\\xa9",
                      "\xf0\x9f\x9b\xa9"},
        // An overlong NUL, a surrogate, a character cut short, a lone continuation byte.
        PrintableCase{"InvalidUtf8", "\xc0\x80|\xed\xa0\x80|\xe2\x80|\xbf",
                      "\\xc0\\x80|\\xed\\xa0\\x80|\\xe2\\x80|\\xbf",
                      "\\xc0\\x80|\\xed\\xa0\\x80|\\xe2\\x80|\\xbf"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dmg::test
