/*
 * Turns integers and long doubles into right-aligned cell texts without using the C locale.
 * Integers are written digit by digit and padded to four characters. Finite long doubles go
 * through decomposeExtended and ownDigits, which give a sign, a ShortDecimal and the
 * atLeastTwoTo120 flag. That flag chooses exponent form over fixed form. NaN and infinities get
 * fixed words. Every text then passes through padAndCut, which pads with leading blanks to the
 * asked width and cuts at kTextLimit.
 */
#include "NumberText.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "ExtendedValue.h"
#include "OwnDigits.h"
#include "ShortDecimal.h"

namespace dmg {

namespace {

constexpr std::size_t kTextLimit = 80;  // the buffer the texts are built in
constexpr std::uint8_t kIntCellWidth = 4;
constexpr std::uint8_t kCellWidth = 10;
constexpr std::uint8_t kCellDecimals = 2;
constexpr int kMaxDecimals = 216;
constexpr int kMinExponentFormDigits = 2;
constexpr int kMaxExponentFormDigits = 18;
constexpr std::size_t kExponentDigits = 4;
constexpr int kExponentFormOverhead = 8;  // sign, point, E, exponent sign, four exponent digits

// Digits by hand: the texts must never depend on the C locale.
std::string decimalDigits(std::uint32_t value) {
    // Digits are pushed lowest first and then reversed: 305 pushes '5', '0', '3' and returns
    // "305". The do-while makes 0 give "0" rather than an empty text.
    std::string reversed;
    do {
        reversed.push_back(static_cast<char>('0' + value % 10));
        value /= 10;
    } while (value != 0);
    return std::string(reversed.rbegin(), reversed.rend());
}

// Padding comes before the cut, so a width above kTextLimit pads and then loses the text's right
// end. Example: "-12" at width 4 becomes " -12".
std::string padAndCut(std::string text, std::uint8_t width) {
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    if (text.size() > kTextLimit) {
        text.resize(kTextLimit);
    }
    return text;
}

// Rounds half away from zero at power -decimals, then writes the integer digits from the leading
// power down to 0. It writes a single "0" when the rounded value is below one. Example: 0.005 with
// 2 decimals becomes "0.01".
std::string fixedText(const ExtendedValue& x, int decimals) {
    ShortDecimal magnitude = ownDigits(x);
    magnitude.roundHalfAwayAt(-decimals);

    std::string text = x.negative ? "-" : "";
    if (magnitude.isZero() || magnitude.leadingPower() < 0) {
        text += '0';
    } else {
        for (int power = magnitude.leadingPower(); power >= 0; --power) {
            text += magnitude.digitAt(power);
        }
    }
    if (decimals > 0) {
        text += '.';
        for (int power = -1; power >= -decimals; --power) {
            text += magnitude.digitAt(power);
        }
    }
    return text;
}

// Significant digits are the width minus kExponentFormOverhead, held between 2 and 18. At width 10
// that is 2, so 123456 rounds at power 4 and gives " 1.2E+0005". A positive value takes a blank
// where the sign would stand.
std::string exponentText(const ExtendedValue& x, std::uint8_t width) {
    const int significant =
        std::clamp(width - kExponentFormOverhead, kMinExponentFormDigits, kMaxExponentFormDigits);
    ShortDecimal magnitude = ownDigits(x);
    magnitude.roundHalfAwayAt(magnitude.leadingPower() - (significant - 1));
    const int exponent = magnitude.leadingPower();  // after a carry into a new leading digit

    std::string text = x.negative ? "-" : " ";
    text += magnitude.digitAt(exponent);
    text += '.';
    for (int power = exponent - 1; power > exponent - significant; --power) {
        text += magnitude.digitAt(power);
    }
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    std::string exponentDigits = decimalDigits(static_cast<std::uint32_t>(std::abs(exponent)));
    if (exponentDigits.size() < kExponentDigits) {
        exponentDigits.insert(0, kExponentDigits - exponentDigits.size(), '0');
    }
    return text + exponentDigits;
}

}  // namespace

// The magnitude is taken in unsigned arithmetic, so INT32_MIN negates without overflow to
// 2147483648. Example: 7 gives "   7".
std::string IntToCell(std::int32_t value) {
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // Appended rather than "-" + digits: g++ 12 at -O3 reports a false -Wrestrict on the latter.
    std::string text = value < 0 ? "-" : "";
    text += decimalDigits(magnitude);
    return padAndCut(std::move(text), kIntCellWidth);
}

std::string FloatToCell(long double value) {
    return FloatToFixed(value, kCellWidth, kCellDecimals);
}

// Decimals are capped at kMaxDecimals before fixed form is built. "Nan" and the infinities are
// padded to the width like any number.
std::string FloatToFixed(long double value, std::uint8_t width, std::uint8_t decimals) {
    const ExtendedValue x = decomposeExtended(value);
    std::string text;
    switch (x.kind) {
        case ExtendedValue::Kind::NaN:
            text = "Nan";
            break;
        case ExtendedValue::Kind::Infinite:
            text = x.negative ? "-Inf" : "+Inf";
            break;
        case ExtendedValue::Kind::Finite:
            text = x.atLeastTwoTo120 ? exponentText(x, width)
                                     : fixedText(x, std::min<int>(decimals, kMaxDecimals));
            break;
    }
    return padAndCut(std::move(text), width);
}

}  // namespace dmg
