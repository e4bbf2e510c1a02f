#pragma once

#include <cstdint>

#include "data/DamageImage.h"

namespace dmg::test {

// Every record in use, a random header and random bytes in every field but the coordinates,
// which hold plain values between -40 and 40 and, one in four, an extreme: the largest singles,
// denormals, -0.0, +0.0 or 1e-7. The same seed gives the same image.
DamageImage extremeImage(std::uint32_t seed);

}  // namespace dmg::test
