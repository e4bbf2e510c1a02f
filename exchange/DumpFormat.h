#pragma once

#include <string>

#include "data/DamageImage.h"

namespace dmg::exchange {

// The dump's text of field column 1 to 22: a byte as its unsigned value, a single as
// singleText gives it. Every bit pattern has a text; nothing is read as a number.
std::string dumpFieldText(const DamageRecordView& record, int column);

// "record" followed by the 22 field names, comma-separated: the CSV header row.
std::string csvHeaderRow();

// The header row and one row per record, each ending in "\n".
std::string dumpCsv(const DamageImage& image);

// An object with "header" (200 lower-case hex digits) and "records" (30 objects holding
// "record" and the 22 fields); non-finite singles are strings.
std::string dumpJson(const DamageImage& image);

}  // namespace dmg::exchange
