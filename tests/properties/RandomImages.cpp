/*
 * Seeded random helpers for the property tests: whole numbers and chances, single-precision bit
 * patterns of unusual kinds, and whole damage images with random header bytes, random field values
 * and a chosen share of records in use.
 */
#include "RandomImages.h"

#include <array>

namespace dmg::test {

int RandomBetween(std::mt19937& random, int low, int high) {
    // A fresh distribution per call, both ends included.
    return std::uniform_int_distribution<int>(low, high)(random);
}

bool RandomChance(std::mt19937& random, double share) {
    return std::bernoulli_distribution(share)(random);
}

std::uint32_t OddSingleBits(std::mt19937& random) {
    // Sign and fraction are drawn before the case, so every call starts with the same draws
    // whatever kind it returns.
    const std::uint32_t sign = RandomChance(random, 0.5) ? 0x80000000u : 0u;
    const std::uint32_t fraction = random() & 0x007FFFFFu;
    switch (RandomBetween(random, 0, 5)) {
        case 0:  // quiet NaN with any payload
            return sign | 0x7FC00000u | fraction;
        case 1:  // signalling NaN: quiet bit clear, some other fraction bit set
            // The mask clears the quiet bit and the 1 keeps the fraction nonzero, so the bits stay
            // a NaN and never become an infinity.
            return sign | 0x7F800000u | ((fraction & 0x003FFFFFu) | 1u);
        case 2:
            return sign | 0x7F800000u;
        case 3:  // near the top of the range, where a scale at 400 % overflows
            // The drawn value fills the exponent bits above the 23 fraction bits and stops short
            // of the all-ones exponent, so the value stays finite.
            return sign | (static_cast<std::uint32_t>(RandomBetween(random, 0xF0, 0xFE)) << 23) |
                   fraction;
        case 4:  // denormal or zero
            // A shift of 23 leaves only the sign, so both zeros occur.
            return sign | (fraction >> RandomBetween(random, 0, 23));
        default:
            return static_cast<std::uint32_t>(random());
    }
}

DamageImage RandomImage(std::mt19937& random, const ImageRecipe& recipe) {
    DamageImage image;
    for (std::size_t i = 0; i < kHeaderSize; ++i) {
        image.bytes[i] = static_cast<std::uint8_t>(random());
    }
    constexpr std::array<std::uint8_t, 3> kNotInUse{0, 2, 255};
    std::uniform_real_distribution<float> finite(-recipe.finiteRange, recipe.finiteRange);
    for (int n = 1; n <= kRecordCount; ++n) {
        DamageRecord record = image.record(n);
        // Columns from 2 on get random values; the inUse byte is written after the loop.
        for (int c = 2; c <= kColumnCount; ++c) {
            const Field field = fieldAtColumn(c);
            if (fieldInfo(field).type == FieldType::Byte) {
                record.setByte(field, static_cast<std::uint8_t>(random()));
            } else if (RandomChance(random, recipe.oddSingleShare)) {
                record.setSingleBits(field, OddSingleBits(random));
            } else {
                record.setSingle(field, finite(random));
            }
        }
        // A share inUseShare of records gets 1; the rest get 0, 2 or 255 with equal odds.
        record.setByte(Field::inUse,
                       RandomChance(random, recipe.inUseShare)
                           ? 1
                           : kNotInUse[static_cast<std::size_t>(RandomBetween(random, 0, 2))]);
    }
    return image;
}

}  // namespace dmg::test
