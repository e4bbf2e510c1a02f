#pragma once

#include <string>

#include "data/DamageImage.h"

namespace dmg {

// The grid text of field column 1 to 22 of a record: IntToCell for byte fields, FloatToCell for
// singles. A signalling NaN throws "Invalid floating point operation".
std::string cellText(const DamageRecordView& record, int column);

}  // namespace dmg
