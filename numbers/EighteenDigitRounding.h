#pragma once

#include "ExtendedValue.h"
#include "ShortDecimal.h"

namespace dmg {

// A finite value rounded to 18 digits, the most its texts show of it: its exact magnitude rounded
// to nearest, ties to even, at the 17th decimal below 10 (18 digits from the ones on) and at the
// 18th significant digit from 10 on. Every later position of a text reads as "0".
//
// Below 2^128 the rounded digits come straight from the significand with 128-bit integers;
// above, from the value's whole exact decimal expansion.
ShortDecimal roundToEighteenDigits(const ExtendedValue& x);

// The same from the whole exact decimal expansion, for every magnitude: the plain, slow way.
ShortDecimal roundToEighteenDigitsByExpansion(const ExtendedValue& x);

}  // namespace dmg
