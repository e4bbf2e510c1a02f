/*
 * Formats one grid cell of a record by mapping the column to its field and letting the field's
 * type choose integer or fixed real text.
 */
#include "CellText.h"

#include <stdexcept>

#include "NumberText.h"

namespace dmg {

std::string cellText(const DamageRecordView& record, int column) {
    if (!isFieldColumn(column)) {
        throw std::out_of_range("field column outside 1 to 22");
    }
    const Field field = fieldAtColumn(column);
    if (fieldInfo(field).type == FieldType::Byte) {
        return IntToCell(record.byte(field));
    }
    return FloatToCell(record.singleAsNumber(field));
}

}  // namespace dmg
