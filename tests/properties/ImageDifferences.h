#pragma once

#include <compare>
#include <string>
#include <vector>

#include "data/DamageImage.h"

namespace dmg::test {

// A field of a record: record 1 to 30, grid column 1 to 22.
struct FieldPlace {
    int record = 0;
    int column = 0;
    auto operator<=>(const FieldPlace&) const = default;
};

struct ImageDifferences {
    bool header = false;
    std::vector<FieldPlace> fields;  // in record and column order
};

// Compares bytes, so a NaN that kept its bits is no difference and -0 against 0 is one.
ImageDifferences DifferencesBetween(const DamageImage& before, const DamageImage& after);

std::string Describe(const std::vector<FieldPlace>& places);

}  // namespace dmg::test
