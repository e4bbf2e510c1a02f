#pragma once

#include <cstdint>
#include <random>

#include "data/DamageImage.h"

namespace dmg::test {

// What a random image holds. Every run draws from a seeded std::mt19937, so a failure repeats.
struct ImageRecipe {
    double inUseShare = 0.7;  // the other records hold 0, 2 or 255
    // Singles that hold a NaN (quiet or signalling), an infinity, a huge or a denormal value.
    double oddSingleShare = 0.0;
    // The remaining singles are finite and within plus or minus this range.
    float finiteRange = 15.0f;
};

DamageImage RandomImage(std::mt19937& random, const ImageRecipe& recipe);

// One single drawn from the odd kinds above.
std::uint32_t OddSingleBits(std::mt19937& random);

// A whole number from low to high, both included.
int RandomBetween(std::mt19937& random, int low, int high);
bool RandomChance(std::mt19937& random, double share);

}  // namespace dmg::test
