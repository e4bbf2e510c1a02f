/*
 * Checks the Base64 encoder and decoder of the exchange code against the standard's examples, by
 * round trips over byte strings that grow one byte at a time, and with inputs the decoder must
 * refuse by returning std::nullopt.
 */
#include "exchange/Base64.h"

#include <gtest/gtest.h>

namespace dmg::test {
namespace {

struct Base64Case {
    const char* bytes;
    const char* text;
};

class Base64Vectors : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Vectors, EncodeAndDecodeTheStandardsExamples) {
    EXPECT_EQ(exchange::base64Encode(GetParam().bytes), GetParam().text);
    EXPECT_EQ(exchange::base64Decode(GetParam().text), GetParam().bytes);
}

// The test vectors of RFC 4648, section 10.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Vectors,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="},
                                           Base64Case{"fo", "Zm8="}, Base64Case{"foo", "Zm9v"},
                                           Base64Case{"foob", "Zm9vYg=="},
                                           Base64Case{"fooba", "Zm9vYmE="},
                                           Base64Case{"foobar", "Zm9vYmFy"}));

TEST(Base64, EveryByteValueRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 256 * 3; ++i) {
        // 97 is odd, so i * 97 % 256 visits all 256 byte values in each run of 256 steps (1 gives
        // 97, 2 gives 194, 3 gives 35). Every length from 1 to 768 is tried, so each padding form
        // appears.
        bytes += static_cast<char>(i * 97 % 256);
        ASSERT_EQ(exchange::base64Decode(exchange::base64Encode(bytes)), bytes) << i;
    }
}

class Base64Refused : public ::testing::TestWithParam<const char*> {};

TEST_P(Base64Refused, IsNoBase64) {
    EXPECT_EQ(exchange::base64Decode(GetParam()), std::nullopt);
}

// Refused inputs: padding that is short or missing, three pads after one character, only padding,
// padding in the middle, a trailing newline, the - and _ of the URL alphabet, and a space.
INSTANTIATE_TEST_SUITE_P(Table, Base64Refused,
                         ::testing::Values("Zg=", "Zg", "Z===", "====", "Zg==Zm9v", "Zm9v\n",
                                           "Zm-v", "Zm_v", "Zm9v YmFy"));

}  // namespace
}  // namespace dmg::test
