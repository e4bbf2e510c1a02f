#pragma once

#include <string_view>

#include "data/DamageImage.h"

namespace dmg::exchange {

// base with the values of a CSV in the dump's form written over it. The header row names the
// columns, in any order: "record" is required, any of the 22 field names may follow, each once.
// Every row names a record from 1 to 30, at most once; fields and records the CSV leaves out keep
// base's values, and the header block is always base's. The first fault throws CsvError.
DamageImage importCsv(std::string_view csv, const DamageImage& base);

}  // namespace dmg::exchange
