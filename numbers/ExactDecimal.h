#pragma once

#include <cstdint>

#include "Decimal.h"

namespace dmg {

// The exact decimal expansion of significand × 2^binaryExponent. Every binary value has a finite
// one; it is found with integer arithmetic only, so no digit is lost to floating-point scaling.
Decimal ExactDecimal(std::uint64_t significand, int binaryExponent);

}  // namespace dmg
