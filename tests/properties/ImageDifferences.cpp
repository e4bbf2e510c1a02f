/*
 * Compares two damage images byte by byte: one flag for the header bytes, then each record's
 * fields from column 1 to kColumnCount, collected in record then column order. Describe turns such
 * a list into one line for failure messages.
 */
#include "ImageDifferences.h"

#include <algorithm>
#include <cstring>

namespace dmg::test {

namespace {

std::size_t fieldWidth(const FieldInfo& info) {
    // Byte fields are compared as one byte, every other field type as four.
    return info.type == FieldType::Byte ? 1 : 4;
}

}  // namespace

ImageDifferences DifferencesBetween(const DamageImage& before, const DamageImage& after) {
    ImageDifferences differences;
    differences.header =
        !std::equal(before.bytes.begin(), before.bytes.begin() + kHeaderSize, after.bytes.begin());
    for (int n = 1; n <= kRecordCount; ++n) {
        for (int c = 1; c <= kColumnCount; ++c) {
            const FieldInfo& info = fieldInfo(fieldAtColumn(c));
            const std::size_t at = recordOffset(n) + info.offset;
            if (std::memcmp(before.bytes.data() + at, after.bytes.data() + at, fieldWidth(info)) !=
                0) {
                differences.fields.push_back({n, c});
            }
        }
    }
    return differences;
}

std::string Describe(const std::vector<FieldPlace>& places) {
    std::string text;
    for (const FieldPlace& place : places) {
        text += (text.empty() ? "" : ", ") + std::string("record ") + std::to_string(place.record) +
                " column " + std::to_string(place.column);
    }
    // Example: {3, 13} and {4, 14} give "record 3 column 13, record 4 column 14"; an empty list
    // gives "no field".
    return text.empty() ? "no field" : text;
}

}  // namespace dmg::test
