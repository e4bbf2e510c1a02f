#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"

namespace dmg::exchange {

// A fault in the CSV text. The message names the line (1-based, as an editor counts) and, when
// there is one, the column; the caller adds the CSV's file name. line() says where the import
// stopped without parsing the message.
class CsvError : public Error {
  public:
    CsvError(int line, const std::string& column, const std::string& reason);
    int line() const { return line_; }

  private:
    int line_;
};

struct CsvRow {
    int line;
    std::vector<std::string_view> cells;
};

// The non-empty lines of a CSV text split at every comma. Lines end in LF or CR LF (the last
// may end in nothing or CR); any other CR throws CsvError. Cells are taken exactly as they
// stand: no blanks are trimmed and quotes have no meaning here. A UTF-8 byte order mark at the
// start, as some spreadsheets write, is skipped.
std::vector<CsvRow> splitCsv(std::string_view text);

}  // namespace dmg::exchange
