/*
 * Implements dmgtool dump, which loads one damage file and writes every field to standard output
 * as CSV (the default) or JSON.
 */
#include "Command.h"
#include "DamageFiles.h"
#include "exchange/DumpFormat.h"

namespace dmg::cli {

// The exchange formats are this tool's own texts.
using namespace exchange;

namespace {

constexpr KnownOption kDumpOptions[] = {{"--format", true}};

int runDump(const Arguments& args, std::ostream& out, std::ostream&) {
    // --format is checked before the file is loaded, so a bad format is a usage error even when
    // FILE is missing or unreadable.
    const std::string format = args.value("--format").value_or("csv");
    if (format != "csv" && format != "json") {
        throw UsageError("--format must be csv or json, not \"" + format + "\"");
    }
    args.requirePositionals(1, "one FILE");
    const DamageImage image = loadDamageFile(args.positionals()[0]);
    out << (format == "csv" ? dumpCsv(image) : dumpJson(image));
    return kExitSuccess;
}

}  // namespace

// Built once, on the first call, as a function-local static, so the returned reference stays valid
// for the whole run.
const Command& DumpCommand() {
    static const Command command{
        "dump", "[--format csv|json] FILE",
        "Every field's exact value as CSV (the default) or JSON; import reads the CSV.",
        kDumpOptions, runDump};
    return command;
}

}  // namespace dmg::cli
