#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/Error.h"

namespace dmg::exchange {

// A cell or argument text that is not a value of the kind asked for. The message says why but
// not where: each caller puts it in its place (the CSV's line and column, the option's name).
class ValueError : public Error {
  public:
    explicit ValueError(const std::string& message) : Error(message) {}
};

// The dump's text of a single: the shortest decimal that reads back to the same float ("-0" for
// negative zero), "inf" and "-inf", and "nan:0x" with the eight lower-case hex digits of the bit
// pattern for every NaN, so that each of the 2^32 patterns has its own text.
std::string singleText(std::uint32_t bits);

// The bits of a single from its dump text. Decimals may carry more digits than needed and round
// to the nearest float; a decimal outside the range of a single (1e39, 1e-50) is refused rather
// than turned into an infinity or zero. The NaN form accepts hex digits in either case.
std::uint32_t parseSingleText(std::string_view text);

// The text in double quotes for a message; a long text is cut, so that one bad cell cannot
// make a message of a megabyte. A byte below 0x20, 0x7F and above is shown as \xNN, so that the
// message stays one line of plain text and a NUL cannot end it early.
std::string quoteForMessage(std::string_view text);

// A whole number from lowest (0 or more) to highest in plain decimal digits, nothing else. A
// number with a sign ("-0", "+1") is outside the range.
int parseWholeNumber(std::string_view text, int lowest, int highest);

}  // namespace dmg::exchange
