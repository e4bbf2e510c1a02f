/*
 * Builds one seeded random image: every byte is drawn at random first, then each record is marked
 * in use and its columns 4 to 12 are rewritten as plain or extreme singles.
 */
#include "ExtremeImages.h"

#include <array>
#include <random>

namespace dmg::test {

DamageImage extremeImage(std::uint32_t seed) {
    static constexpr std::array<std::uint32_t, 10> kExtremes = {
        0x7F7FFFFF, 0xFF7FFFFF, 0x00000001, 0x80000001, 0x000116C2,
        0x807FFFFF, 0x80000000, 0x00000000, 0x33D6BF95, 0xB3D6BF95};  // +-1e-7 last
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> plain(-40.0f, 40.0f);
    DamageImage image;
    for (std::uint8_t& byte : image.bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    for (int n = 1; n <= kRecordCount; ++n) {
        DamageRecord record = image.record(n);
        record.setByte(Field::inUse, 1);
        for (int column = 4; column <= 12; ++column) {
            const Field field = fieldAtColumn(column);
            // One draw in four picks a bit pattern from kExtremes and stores it through
            // setSingleBits as it stands; the others take a uniform value in [-40, 40).
            if (random() % 4 == 0) {
                record.setSingleBits(field, kExtremes[random() % kExtremes.size()]);
            } else {
                record.setSingle(field, plain(random));
            }
        }
    }
    return image;
}

}  // namespace dmg::test
