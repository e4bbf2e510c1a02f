/*
 * Turns a damage image into CSV or JSON text, one record after another. Both formats take each
 * field's text from dumpFieldText, so a byte shows as its unsigned value and a single as
 * singleText gives it, and the two dumps agree field for field. dumpCsv starts with csvHeaderRow
 * and writes records 1 to kRecordCount. dumpJson adds the image header in hex and puts in quotes
 * any field text that is no JSON number.
 */
#include "DumpFormat.h"

#include <cstdint>
#include <span>

#include "HexDigits.h"
#include "ValueText.h"

namespace dmg::exchange {

std::string dumpFieldText(const DamageRecordView& record, int column) {
    // Columns count from 1, and fieldAtColumn decides which field each column shows.
    const Field field = fieldAtColumn(column);
    if (fieldInfo(field).type == FieldType::Byte) {
        return std::to_string(record.byte(field));
    }
    return singleText(record.singleBits(field));
}

std::string csvHeaderRow() {
    std::string row = "record";
    // The header names fields in kFieldTable order while rows go column by column through
    // fieldAtColumn, so the two orders must match for each name to sit above its value.
    for (const FieldInfo& info : kFieldTable) {
        row += ',';
        row += info.name;
    }
    return row;
}

std::string dumpCsv(const DamageImage& image) {
    std::string text = csvHeaderRow() + '\n';
    for (int n = 1; n <= kRecordCount; ++n) {
        const DamageRecordView record = image.record(n);
        text += std::to_string(n);
        for (int column = 1; column <= kColumnCount; ++column) {
            text += ',';
            text += dumpFieldText(record, column);
        }
        text += '\n';
    }
    return text;
}

namespace {

std::string hexText(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        appendHexByte(text, byte);
    }
    return text;
}

// Infinities and NaNs have no JSON number; their dump texts go in as strings.
std::string jsonFieldValue(const DamageRecordView& record, int column) {
    std::string text = dumpFieldText(record, column);
    // Only these three forms are put in quotes; every other dump text goes in bare as a JSON
    // number.
    const bool isNumber = text != "inf" && text != "-inf" && !text.starts_with("nan:");
    return isNumber ? text : "\"" + text + "\"";
}

std::string jsonRecord(const DamageRecordView& record, int n) {
    std::string text = "{\"record\": " + std::to_string(n);
    for (int column = 1; column <= kColumnCount; ++column) {
        text += ", \"";
        text += fieldInfo(fieldAtColumn(column)).name;
        text += "\": ";
        text += jsonFieldValue(record, column);
    }
    return text + "}";
}

}  // namespace

std::string dumpJson(const DamageImage& image) {
    std::string text = "{\n  \"header\": \"" + hexText(image.header()) + "\",\n  \"records\": [\n";
    for (int n = 1; n <= kRecordCount; ++n) {
        text += "    " + jsonRecord(image.record(n), n);
        // The last record gets no comma, because JSON allows no trailing comma.
        text += n < kRecordCount ? ",\n" : "\n";
    }
    return text + "  ]\n}\n";
}

}  // namespace dmg::exchange
