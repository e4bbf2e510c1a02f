#pragma once

#include <cstddef>

namespace dmg::cli {

// import refuses a CSV above this size: a dump is about 10 KiB.
inline constexpr std::size_t kCsvSizeLimit = 1024 * 1024;

}  // namespace dmg::cli
