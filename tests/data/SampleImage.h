#pragma once

#include <cstdint>

#include "data/DamageImage.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {

inline constexpr int kUnusedRecord = 9;    // inUse 0
inline constexpr int kOddFlagRecord = 20;  // inUse 2: shown, never scaled

// A header of distinct bytes and 30 records with distinct finite values, all in use but the two
// above. Columns 19 and 21 hold a quiet NaN and minus infinity, and the record with the odd flag
// holds a signalling NaN in column 13: bit patterns no operation may change.
DamageImage sampleImage();

// Distinct bytes everywhere, so that any byte moved, lost or zeroed shows.
Bytes patternBytes(std::size_t size);

Bytes bytesOf(const DamageImage& image);
DamageImage imageOf(const Bytes& bytes);  // the first 2110 bytes

std::uint32_t singleAt(const DamageImage& image, int record, int column);
void setSingleAt(DamageImage& image, int record, int column, std::uint32_t bits);

}  // namespace dmg::test
