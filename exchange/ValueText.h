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

// Which characters beyond ASCII a terminal shows as text: none (a locale that is not UTF-8), or
// those of UTF-8.
enum class Charset { Ascii, Utf8 };

// The characters the user's terminal shows, from the locale the environment names; the
// program's own locale stays "C", so that no number text depends on it.
Charset terminalCharset();

// The text as it may reach a terminal: every byte that could steer it or break the line is shown
// as \xNN, so that a file name or a cell cannot set a title, move the cursor, reverse the line's
// direction or end a message early. Those are the C0 controls (NUL among them), DEL and, beyond
// ASCII, every byte (Ascii) or, in UTF-8, the C1 controls (raw or encoded), the bidirectional
// controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) and every byte that is no
// part of a valid character; other characters stay as they are.
std::string printableText(std::string_view text, Charset charset);

// The text in double quotes for a message; a long text is cut, so that one bad cell cannot
// make a message of a megabyte. A byte below 0x20, 0x7F and above is shown as \xNN, so that the
// message stays one line of plain text and a NUL cannot end it early.
std::string quoteForMessage(std::string_view text);

// A whole number from lowest (0 or more) to highest in plain decimal digits, nothing else. A
// number with a sign ("-0", "+1") is outside the range.
int parseWholeNumber(std::string_view text, int lowest, int highest);

}  // namespace dmg::exchange
