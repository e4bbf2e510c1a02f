/*
 * Fixes the byte layout of a damage image: a 100-byte header followed by 30 records of 67 bytes
 * each, 100 + 30 × 67 = 2110 = kImageSize. Each record holds 22 fields, each either one byte or a
 * four-byte Single, at the offsets listed in kFieldTable. Field values, grid columns and table
 * entries share one numbering: column = field + 1 and entry = column − 1.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dmg {

inline constexpr std::size_t kImageSize = 2110;
inline constexpr std::size_t kHeaderSize = 100;
inline constexpr std::size_t kRecordSize = 67;
inline constexpr int kRecordCount = 30;
inline constexpr int kColumnCount = 22;

// The 22 fields of a record, in record order; a field's grid column is its value + 1.
enum class Field : std::uint8_t {
    inUse,
    col2,
    col3,
    corner1X,
    corner1Y,
    corner1Z,
    corner2X,
    corner2Y,
    corner2Z,
    pointX,
    pointY,
    pointZ,
    col13,
    col14,
    col15,
    col16,
    col17,
    col18,
    col19,
    col20,
    col21,
    col22,
};

enum class FieldType : std::uint8_t { Byte, Single };

struct FieldInfo {
    const char* name;
    // Fits in one byte because a record is only 67 bytes; col22 at 66 is its last byte.
    std::uint8_t offset;  // within the record
    FieldType type;
};

// The grid-column table: entry c - 1 describes grid column c (1 to 22).
inline constexpr std::array<FieldInfo, kColumnCount> kFieldTable{{
    {"inUse", 0, FieldType::Byte},       {"col2", 1, FieldType::Byte},
    {"col3", 2, FieldType::Byte},        {"corner1X", 3, FieldType::Single},
    {"corner1Y", 7, FieldType::Single},  {"corner1Z", 11, FieldType::Single},
    {"corner2X", 15, FieldType::Single}, {"corner2Y", 19, FieldType::Single},
    {"corner2Z", 23, FieldType::Single}, {"pointX", 27, FieldType::Single},
    {"pointY", 31, FieldType::Single},   {"pointZ", 35, FieldType::Single},
    {"col13", 39, FieldType::Single},    {"col14", 43, FieldType::Single},
    {"col15", 47, FieldType::Byte},      {"col16", 48, FieldType::Single},
    {"col17", 52, FieldType::Byte},      {"col18", 53, FieldType::Single},
    {"col19", 57, FieldType::Single},    {"col20", 61, FieldType::Byte},
    {"col21", 62, FieldType::Single},    {"col22", 66, FieldType::Byte},
}};

// Indexes the table by the enumerator's value, so the order of Field must match kFieldTable entry
// by entry.
constexpr const FieldInfo& fieldInfo(Field field) {
    return kFieldTable[static_cast<std::size_t>(field)];
}

constexpr int columnOf(Field field) {
    return static_cast<int>(field) + 1;
}

constexpr bool isFieldColumn(int column) {
    return column >= 1 && column <= kColumnCount;
}

// Only call with isFieldColumn(column).
constexpr Field fieldAtColumn(int column) {
    return static_cast<Field>(column - 1);
}

constexpr bool isRecordNumber(int n) {
    return n >= 1 && n <= kRecordCount;
}

// Records are numbered from 1: record 1 starts at 100, record 30 at 100 + 29 × 67 = 2043 and ends
// at 2110.
constexpr std::size_t recordOffset(int n) {
    return kHeaderSize + static_cast<std::size_t>(n - 1) * kRecordSize;
}

}  // namespace dmg
