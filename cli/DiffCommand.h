#pragma once

#include <string>
#include <vector>

#include "data/DamageImage.h"

namespace dmg::cli {

// "header differs" when the header blocks differ, then "record N FIELD: A -> B" for each field
// whose bytes differ, with the dump's texts, in record and column order. Fields compare by their
// bits, so that -0 and 0 or two NaN payloads count as different.
std::vector<std::string> diffLines(const DamageImage& a, const DamageImage& b);

}  // namespace dmg::cli
