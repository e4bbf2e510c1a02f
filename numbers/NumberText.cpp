/*
 * Formats integers and extended reals as right-aligned text. FloatToFixed decomposes the value by
 * its bits and writes the NaN or infinity word directly. A finite value is first rounded to 18
 * digits, ties to even, and that result is then rounded half away from zero at the wanted place.
 * The display rounding therefore acts on the 18-digit value, not on the exact one. Values from
 * 2^120 on take an exponent form sized by the width. Every text is built in a fixed TextBuffer and
 * padded and cut only at the end.
 */
#include "NumberText.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <string_view>

#include "EighteenDigitRounding.h"
#include "ExtendedValue.h"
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
// The significant digits of the exponent form are the width minus this, clamped to 2..18. Width 10
// gives 2 digits and width 30 gives 18.
constexpr int kExponentFormOverhead = 8;  // sign, point, E, exponent sign, four exponent digits

// A text built in place, without an allocation for each character: the longest is a sign, 37
// integer digits, the point and 216 decimals.
class TextBuffer {
  public:
    void append(char c) { chars_[size_++] = c; }
    void append(std::string_view text) {
        std::copy(text.begin(), text.end(), chars_.begin() + size_);
        size_ += text.size();
    }

    // Digits by hand, at least minimumCount of them: the texts must never depend on the C locale.
    void appendDigits(std::uint32_t value, std::size_t minimumCount) {
        std::array<char, 10> reversed;
        std::size_t count = 0;
        do {
            reversed[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        // Zeros come first to reach minimumCount. Example: value 7 with minimumCount 4 writes
        // "0007".
        for (; count < minimumCount; --minimumCount) {
            append('0');
        }
        while (count > 0) {
            append(reversed[--count]);
        }
    }

    // The digits of value from 10^high down to 10^low.
    void append(const ShortDecimal& value, int high, int low) {
        size_ = static_cast<std::size_t>(value.writeDigits(high, low, chars_.data() + size_) -
                                         chars_.data());
    }

    // Right-aligned by leading blanks and cut to its first 80 characters.
    std::string paddedAndCut(std::uint8_t width) const {
        // Example: 3 characters at width 10 get 7 leading blanks. A text of 300 characters gets
        // none and is cut to 80.
        const std::size_t padding = size_ < width ? width - size_ : 0;
        std::string text(std::min(padding + size_, kTextLimit), ' ');
        if (padding < text.size()) {
            std::copy_n(chars_.begin(), text.size() - padding, text.begin() + padding);
        }
        return text;
    }

  private:
    // Holds the longest text: 1 + 37 + 1 + 216 = 255 characters.
    std::array<char, 264> chars_;
    std::size_t size_ = 0;
};

void appendFixed(TextBuffer& text, const ExtendedValue& x, int decimals) {
    ShortDecimal magnitude = roundToEighteenDigits(x);
    // Example: if the 18-digit value is 0.125, rounding at 2 decimals gives 0.13, half away from
    // zero.
    magnitude.roundHalfAwayAt(-decimals);

    if (x.negative) {
        text.append('-');
    }
    // A magnitude below 1 after rounding still writes one "0" before the point.
    if (magnitude.isZero() || magnitude.leadingPower() < 0) {
        text.append('0');
    } else {
        text.append(magnitude, magnitude.leadingPower(), 0);
    }
    if (decimals > 0) {
        text.append('.');
        text.append(magnitude, -1, -decimals);
    }
}

void appendExponentForm(TextBuffer& text, const ExtendedValue& x, std::uint8_t width) {
    const int significant =
        std::clamp(width - kExponentFormOverhead, kMinExponentFormDigits, kMaxExponentFormDigits);
    ShortDecimal magnitude = roundToEighteenDigits(x);
    // Keeps the leading digit and significant - 1 more digits after it.
    magnitude.roundHalfAwayAt(magnitude.leadingPower() - (significant - 1));
    // Example: digits 996 at leading power 40, rounded to 2 digits, carry to 100 × 10^39. The
    // exponent becomes 41 and the text reads "1.0E+0041".
    const int exponent = magnitude.leadingPower();  // after a carry into a new leading digit

    // A positive value gets a blank in place of the sign here, while fixed form writes nothing for
    // it.
    text.append(x.negative ? '-' : ' ');
    text.append(magnitude, exponent, exponent);
    text.append('.');
    text.append(magnitude, exponent - 1, exponent - significant + 1);
    text.append('E');
    text.append(exponent < 0 ? '-' : '+');
    text.appendDigits(static_cast<std::uint32_t>(std::abs(exponent)), kExponentDigits);
}

}  // namespace

std::string IntToCell(std::int32_t value) {
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    TextBuffer text;
    if (value < 0) {
        text.append('-');
    }
    text.appendDigits(magnitude, 1);
    // Width 4 only pads; a longer number is kept whole up to the 80-character cut.
    return text.paddedAndCut(kIntCellWidth);
}

std::string FloatToCell(long double value) {
    return FloatToFixed(value, kCellWidth, kCellDecimals);
}

std::string FloatToFixed(long double value, std::uint8_t width, std::uint8_t decimals) {
    const ExtendedValue x = decomposeExtended(value);
    TextBuffer text;
    switch (x.kind) {
        case ExtendedValue::Kind::NaN:
            text.append("Nan");
            break;
        case ExtendedValue::Kind::Infinite:
            text.append(x.negative ? "-Inf" : "+Inf");
            break;
        case ExtendedValue::Kind::Finite:
            if (x.atLeastTwoTo120) {
                appendExponentForm(text, x, width);
            } else {
                // The decimals are capped at 216, so the buffer cannot be overrun by the decimals.
                appendFixed(text, x, std::min<int>(decimals, kMaxDecimals));
            }
            break;
    }
    return text.paddedAndCut(width);
}

}  // namespace dmg
