#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "captions/CaptionPlacer.h"

namespace dmg::test {

// The caption reader's placement rule over bytes already in memory, fed in one piece; the cells
// keep the bytes undecoded.
inline std::vector<std::string> placeCaptionLines(std::string_view text, std::size_t cellCount) {
    CaptionPlacer placer(cellCount);
    placer.feed(text);
    return placer.finish();
}

}  // namespace dmg::test
