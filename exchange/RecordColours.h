#pragma once

#include <cstdint>

namespace dmg::exchange {

// The viewer's pen colour of record n's box (1 to 30) as 0xBBGGRR: greens for 1 to 4, blues for
// 5 to 8, reds for 9 to 12, bright green for 13 to 15, dark red for 16 and grey from 17 on.
std::uint32_t recordColour(int n);

// The viewer marks every point in white.
inline constexpr std::uint32_t kPointColour = 0xFFFFFF;

}  // namespace dmg::exchange
