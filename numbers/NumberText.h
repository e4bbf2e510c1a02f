#pragma once

#include <cstdint>
#include <string>

namespace dmg {

// The number texts the user sees: fixed notation, "." as the decimal point, right-aligned by
// leading blanks and never cut to the width, rounding half away from zero, "Nan", "+Inf" and
// "-Inf", and an exponent form from 2^120 on. Every text is cut to its first 80 characters.

// The integer at width 4.
std::string IntToCell(std::int32_t value);
// The real at width 10 with 2 decimals. Pass singles widened exactly.
std::string FloatToCell(long double value);
// The real at the given width with the given number of decimals (above 216 counts as 216).
std::string FloatToFixed(long double value, std::uint8_t width, std::uint8_t decimals);

}  // namespace dmg
