/*
 * Builds a copy of a base image with the cells of a CSV written over it. The header row becomes
 * one column per cell, either the record number or a field, checked for empty, quoted, unknown and
 * repeated names; each later row must have as many cells, names its record once, and writes each
 * field cell after parsing it by the field's type. Any fault throws CsvError naming the line and,
 * where known, the column, and no image is returned.
 */
#include "CsvImport.h"

#include <algorithm>
#include <map>
#include <optional>

#include "CsvTable.h"
#include "ValueText.h"
#include "data/Error.h"

namespace dmg::exchange {

namespace {

// What a header cell names: the record number, or one field.
using CsvColumn = std::optional<Field>;
// An empty optional stands for the record column, so field columns and the record column compare
// with plain ==.
constexpr CsvColumn kRecordColumn = std::nullopt;

// nullopt where the name names neither.
std::optional<CsvColumn> columnNamed(std::string_view name) {
    // The outer nullopt means an unknown name; an inner nullopt, kRecordColumn, means the record
    // column.
    if (name == "record") {
        return kRecordColumn;
    }
    const auto found = std::find_if(kFieldTable.begin(), kFieldTable.end(),
                                    [name](const FieldInfo& info) { return info.name == name; });
    if (found == kFieldTable.end()) {
        return std::nullopt;
    }
    // The field is the position of its entry in kFieldTable.
    return static_cast<Field>(found - kFieldTable.begin());
}

// Quotes would hide commas and change what a cell says; the dump never writes them.
void refuseQuotedCell(std::string_view cell, int line, const std::string& column) {
    if (cell.find('"') != std::string_view::npos) {
        throw CsvError(line, column, "quoted cells are not supported");
    }
}

// The column each header cell names, in the order of the cells.
std::vector<CsvColumn> readHeaderRow(const CsvRow& row) {
    std::vector<CsvColumn> columns;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const std::string_view name = row.cells[i];
        // A faulty header cell is named by its 1-based position, since its name is what is at
        // fault.
        const std::string position = std::to_string(i + 1);
        if (name.empty()) {
            throw CsvError(row.line, position, "empty column name");
        }
        refuseQuotedCell(name, row.line, position);
        const std::optional<CsvColumn> column = columnNamed(name);
        if (!column) {
            throw CsvError(row.line, position, "unknown column name " + quoteForMessage(name));
        }
        if (std::find(columns.begin(), columns.end(), *column) != columns.end()) {
            throw CsvError(row.line, position,
                           "column name " + quoteForMessage(name) + " appears twice");
        }
        columns.push_back(*column);
    }
    if (std::find(columns.begin(), columns.end(), kRecordColumn) == columns.end()) {
        throw CsvError(row.line, "", "no \"record\" column");
    }
    return columns;
}

std::string columnName(CsvColumn column) {
    return column ? fieldInfo(*column).name : "record";
}

// Checks the cell's form and turns a value fault into one naming the line and the column.
template <typename Parse>
auto parseCell(std::string_view cell, int line, CsvColumn column, Parse parse) {
    const std::string name = columnName(column);
    if (cell.empty()) {
        throw CsvError(line, name, "empty cell");
    }
    refuseQuotedCell(cell, line, name);
    try {
        return parse(cell);
    } catch (const ValueError& fault) {
        throw CsvError(line, name, fault.what());
    }
}

void writeField(DamageRecord record, Field field, std::string_view cell, int line) {
    if (fieldInfo(field).type == FieldType::Byte) {
        // Byte fields take whole numbers from 0 to 255; every other field is parsed as
        // single-precision text and stored by its bits.
        const int value = parseCell(cell, line, field, [](std::string_view text) {
            return parseWholeNumber(text, 0, 255);
        });
        record.setByte(field, static_cast<std::uint8_t>(value));
    } else {
        record.setSingleBits(field, parseCell(cell, line, field, parseSingleText));
    }
}

class CsvImport {
  public:
    explicit CsvImport(const DamageImage& base) : image_(base) {}

    void applyRow(const CsvRow& row, const std::vector<CsvColumn>& columns) {
        if (row.cells.size() != columns.size()) {
            throw CsvError(row.line, "",
                           std::to_string(row.cells.size()) + " cells where the header row has " +
                               std::to_string(columns.size()));
        }
        // readHeaderRow guarantees a record column, so this index lies inside the row.
        const std::size_t recordCell = static_cast<std::size_t>(
            std::find(columns.begin(), columns.end(), kRecordColumn) - columns.begin());
        // The record is claimed before any field of the row is written, so a repeated record
        // number throws before the row touches the image.
        const int n = claimRecord(row.cells[recordCell], row.line);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i] != kRecordColumn) {
                writeField(image_.record(n), *columns[i], row.cells[i], row.line);
            }
        }
    }

    const DamageImage& image() const { return image_; }

  private:
    int claimRecord(std::string_view cell, int line) {
        const int n = parseCell(cell, line, kRecordColumn, [](std::string_view text) {
            return parseWholeNumber(text, 1, kRecordCount);
        });
        const auto [earlier, isFirst] = lineOfRecord_.emplace(n, line);
        if (!isFirst) {
            throw CsvError(line, "record",
                           "record " + std::to_string(n) + " appears twice (first on line " +
                               std::to_string(earlier->second) + ")");
        }
        return n;
    }

    DamageImage image_;
    std::map<int, int> lineOfRecord_;
};

}  // namespace

DamageImage importCsv(std::string_view csv, const DamageImage& base) {
    const std::vector<CsvRow> rows = splitCsv(csv);
    // splitCsv skips blank lines, so the first row is the header wherever it stands; an empty or
    // all-blank text throws here.
    if (rows.empty()) {
        throw CsvError(1, "", "no header row");
    }
    const std::vector<CsvColumn> columns = readHeaderRow(rows.front());
    CsvImport import(base);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        import.applyRow(rows[i], columns);
    }
    return import.image();
}

}  // namespace dmg::exchange
