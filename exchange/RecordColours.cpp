#include "RecordColours.h"

namespace dmg::exchange {

std::uint32_t recordColour(int n) {
    const auto step = static_cast<std::uint32_t>(n) * 60;
    if (n <= 4) {
        return step << 8;
    }
    if (n <= 8) {
        // The value the viewer computes is wider than 24 bits; its low 24 bits are the colour.
        return (step << 16) & 0xFFFFFF;
    }
    if (n <= 12) {
        return step;
    }
    if (n <= 15) {
        return 0x00FF00;
    }
    if (n == 16) {
        return 0x000080;
    }
    return 0x808080;
}

}  // namespace dmg::exchange
