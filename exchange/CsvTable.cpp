/*
 * Splits CSV text into rows of comma-separated cells, each row tagged with its line number, and
 * formats the place of a CsvError as line and column.
 */
#include "CsvTable.h"

namespace dmg::exchange {

namespace {

std::string describePlace(int line, const std::string& column) {
    std::string place = "line " + std::to_string(line);
    if (!column.empty()) {
        place += ", column " + column;
    }
    return place;
}

// Cells are views into the line; "a,,b" gives three cells with an empty middle one, and a trailing
// comma adds an empty last cell.
std::vector<std::string_view> splitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        cells.push_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            return cells;
        }
        start = comma + 1;
    }
}

}  // namespace

CsvError::CsvError(int line, const std::string& column, const std::string& reason)
    : Error(describePlace(line, column) + ": " + reason), line_(line) {}

std::vector<CsvRow> splitCsv(std::string_view text) {
    // A leading UTF-8 byte order mark is dropped before the first line.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<CsvRow> rows;
    int lineNumber = 0;
    // Blank lines are skipped but still counted, so line numbers match the text.
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        // Line ends of CR alone (old Mac text) would run every row into one line.
        if (line.find('\r') != std::string_view::npos) {
            throw CsvError(lineNumber, "", "a CR without LF: line ends must be LF or CR LF");
        }
        if (line.empty()) {
            continue;
        }
        rows.push_back({lineNumber, splitCells(line)});
    }
    return rows;
}

}  // namespace dmg::exchange
