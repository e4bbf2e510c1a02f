#pragma once

#include <cstdint>

#include "data/DamageImage.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {

inline constexpr int kPatternUnusedRecord = 9;    // inUse 0
inline constexpr int kPatternOddFlagRecord = 20;  // inUse 2: shown, never scaled

// A header of distinct bytes and 30 records with distinct finite values, all in use but the two
// above. Columns 19 and 21 hold a quiet NaN and minus infinity, and the record with the odd flag
// holds a signalling NaN in column 13: bit patterns no operation may change, and an image the
// grid refuses to show.
DamageImage patternImage();

// An image the editor shows and scales: a header of the bytes 1 to 100, records 1 and 3 in use
// and record 2 marked 2 (shown, never scaled), each with col13 10, col14 20, col15 5, col16 30,
// col17 6, col18 40 and col19 50; every other byte zero.
DamageImage sampleImage();

// Distinct bytes everywhere, so that any byte moved, lost or zeroed shows.
Bytes patternBytes(std::size_t size);

Bytes bytesOf(const DamageImage& image);
DamageImage imageOf(const Bytes& bytes);  // the first 2110 bytes

std::uint32_t singleAt(const DamageImage& image, int record, int column);
void setSingleAt(DamageImage& image, int record, int column, std::uint32_t bits);

}  // namespace dmg::test
