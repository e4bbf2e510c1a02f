// dmgtool import on arbitrary CSV text. The parser either gives an image or one fault that names
// a line of the text; an image keeps the base's header and every field the CSV leaves out, and
// comes back unchanged through a dump and a second import. The whole command, run on files, must
// agree with the parser, print one line for a fault and leave its output file alone then.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Dmgtool.h"
#include "cli/ImportCommand.h"
#include "exchange/CsvImport.h"
#include "exchange/CsvTable.h"
#include "exchange/DumpFormat.h"
#include "exchange/GltfImport.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/properties/RandomImages.h"
#include "tests/support/TempFolder.h"

// FuzzCheck's fail prints this name in front of every broken property of this target.
const char* const dmg::test::kTargetName = "csv import";

namespace {

using namespace dmg;
using namespace dmg::test;
using dmg::test::Bytes;
using dmg::test::Storage;
using dmg::test::TempFolder;

using dmg::test::expect;
using dmg::test::fail;

// Odd values in the base too: NaN payloads and infinities must survive the fields left out.
const DamageImage& baseImage() {
    // Built once per process from the fixed seed 7, so every input is imported onto the same
    // image. The same bytes are also the base.dat the command reads.
    static const DamageImage base = [] {
        std::mt19937 random(7);
        return RandomImage(random, {.oddSingleShare = 0.2});
    }();
    return base;
}

// Drops a leading UTF-8 byte-order mark, splits at LF, strips one trailing CR from each line and
// skips lines left empty. For example, "\xEF\xBB\xBFa,b\r\n\r\nc" gives "a,b" and "c".
std::vector<std::string_view> nonEmptyLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Splits at every comma with no quoting. "a,,b" gives "a", "" and "b", and an empty line gives one
// empty cell. At the last cell, comma is npos and substr stops at the line's end.
std::vector<std::string_view> cellsOf(std::string_view line) {
    std::vector<std::string_view> cells;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        cells.push_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            return cells;
        }
        start = comma + 1;
    }
}

void checkFault(const exchange::CsvError& fault, std::string_view text) {
    const std::string message = fault.what();
    const std::string place = "line " + std::to_string(fault.line());
    // Counts newlines plus one, so both "a\nb" and "a\n" have 2 lines and a fault may name the
    // line after a final newline.
    const long lines = std::count(text.begin(), text.end(), '\n') + 1;
    expect(fault.line() >= 1 && fault.line() <= lines, "a fault on a line the text lacks");
    expect(message.starts_with(place + ": ") || message.starts_with(place + ", column "),
           [&] { return "a fault that does not begin with its line: " + message; });
}

// Fields the header row does not name, and records no row names, keep the base's bytes.
void checkImported(const DamageImage& imported, std::string_view text) {
    const DamageImage& base = baseImage();
    // Compares the first kHeaderSize bytes of the import with those of the base.
    expect(std::equal(base.bytes.begin(), base.bytes.begin() + kHeaderSize, imported.bytes.begin()),
           "the header is not the base's");
    const std::vector<std::string_view> lines = nonEmptyLines(text);
    // Reached only after importCsv accepted the text. The first non-empty line is read as the
    // header row, and each later row's cell under "record" as a record number.
    const std::vector<std::string_view> names = cellsOf(lines.front());
    const std::size_t recordCell =
        static_cast<std::size_t>(std::find(names.begin(), names.end(), "record") - names.begin());
    std::set<int> named;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        named.insert(std::stoi(std::string(cellsOf(lines[i])[recordCell])));
    }
    // A field may differ from the base only if a row names its record and the header names its
    // field. Byte fields span 1 byte, all others 4.
    for (int n = 1; n <= kRecordCount; ++n) {
        for (int c = 1; c <= kColumnCount; ++c) {
            const FieldInfo& info = fieldInfo(fieldAtColumn(c));
            const bool written = named.count(n) != 0 &&
                                 std::find(names.begin(), names.end(), info.name) != names.end();
            const std::size_t at = recordOffset(n) + info.offset;
            const std::size_t width = info.type == FieldType::Byte ? 1 : 4;
            expect(written || std::equal(base.bytes.begin() + at, base.bytes.begin() + at + width,
                                         imported.bytes.begin() + at),
                   [&] {
                       return std::string("record ") + std::to_string(n) + " " + info.name +
                              " changed though the CSV leaves it out";
                   });
        }
    }
    // Imports the dump onto a default image, whose header is not the base's, so only the bytes
    // after the header are compared.
    const DamageImage again = exchange::importCsv(exchange::dumpCsv(imported), DamageImage{});
    expect(std::equal(again.bytes.begin() + kHeaderSize, again.bytes.end(),
                      imported.bytes.begin() + kHeaderSize),
           "a dump and a second import changed the records");
}

bool isOneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' &&
           std::none_of(text.begin(), text.end() - 1,
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

void checkCommand(const TempFolder& folder, std::string_view text,
                  const std::optional<DamageImage>& imported) {
    // out.dat is refilled with these bytes before each run, so a refused import that wrote
    // anything would show as a change.
    static const Bytes kUntouched(kImageSize, 0x5A);
    folder.write("in.csv",
                 std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    folder.write("out.dat", kUntouched);
    const std::vector<std::string> args{"import",
                                        "--base",
                                        folder.path("base.dat"),
                                        folder.path("in.csv"),
                                        "-o",
                                        folder.path("out.dat")};
    std::ostringstream out;
    std::ostringstream err;
    // Runs the whole command in the process, with string streams in place of standard output and
    // error.
    const int status = cli::runDmgtool(args, cli::CoreCommands(), out, err);
    const Bytes written = folder.read("out.dat");
    if (imported) {
        expect(status == 0 && err.str().empty(), "the command refused what the parser took");
        expect(written == Bytes(imported->bytes.begin(), imported->bytes.end()),
               "the command wrote another image than the parser gave");
        return;
    }
    // On a refusal the status is 1, the error stream holds one line naming the input file and a
    // line of it, and out.dat keeps its filler.
    expect(status == 1,
           [&] { return "the command's status for a faulty CSV: " + std::to_string(status); });
    expect(err.str().starts_with("dmgtool: " + folder.path("in.csv") + ": line ") &&
               isOneLine(err.str()),
           [&] { return "the command's fault message: " + err.str(); });
    expect(written == kUntouched, "a refused import changed its output file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The folder lives in memory and is made once. The comma expression writes base.dat a single
    // time for the whole run.
    static const TempFolder folder("dmgfuzz-csv", Storage::Memory);
    static const bool baseWritten = (folder.write("base.dat", baseImage().bytes), true);
    (void)baseWritten;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<DamageImage> imported;
    try {
        // Only CsvError is caught here. Any other exception leaves this function uncaught and ends
        // the run.
        imported = exchange::importCsv(text, baseImage());
    } catch (const exchange::CsvError& fault) {
        checkFault(fault, text);
    }
    if (imported) {
        checkImported(*imported, text);
    }
    // The command knows a glTF scene by its content and reads such a text as one: the glTF
    // fuzzer checks that road.
    if (!exchange::looksLikeGltf(text)) {
        // imported is empty when the parser refused the text, so checkCommand expects the command
        // to refuse it as well.
        checkCommand(folder, text, imported);
    }
    return 0;
}
