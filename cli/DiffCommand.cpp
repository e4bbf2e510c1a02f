#include "DiffCommand.h"

#include <algorithm>

#include "Command.h"
#include "DamageFiles.h"
#include "data/Error.h"
#include "exchange/DumpFormat.h"

namespace dmg::cli {

// The exchange formats are this tool's own texts.
using namespace exchange;

std::vector<std::string> diffLines(const DamageImage& a, const DamageImage& b) {
    std::vector<std::string> lines;
    if (!std::ranges::equal(a.header(), b.header())) {
        lines.push_back("header differs");
    }
    for (int n = 1; n <= kRecordCount; ++n) {
        const DamageRecordView recordA = a.record(n);
        const DamageRecordView recordB = b.record(n);
        for (int column = 1; column <= kColumnCount; ++column) {
            const std::string textA = dumpFieldText(recordA, column);
            const std::string textB = dumpFieldText(recordB, column);
            // Every bit pattern has its own dump text, so equal texts mean equal bytes.
            if (textA != textB) {
                lines.push_back("record " + std::to_string(n) + " " +
                                fieldInfo(fieldAtColumn(column)).name + ": " + textA + " -> " +
                                textB);
            }
        }
    }
    return lines;
}

namespace {

// With two inputs the message has to say which one failed.
DamageImage loadNamed(const std::string& path) {
    return namingFile(path, [&] { return loadDamageFile(path); });
}

int runDiff(const Arguments& args, std::ostream& out, std::ostream&) {
    args.requirePositionals(2, "two FILEs");
    const DamageImage a = loadNamed(args.positionals()[0]);
    const DamageImage b = loadNamed(args.positionals()[1]);
    const std::vector<std::string> lines = diffLines(a, b);
    for (const std::string& line : lines) {
        out << line << '\n';
    }
    return lines.empty() ? kExitSuccess : kExitFailure;
}

}  // namespace

const Command& DiffCommand() {
    // Exit 1 means "the files differ", so an error must not use it too, as with diff(1).
    static const Command command{
        "diff",
        "A B",
        "One line per differing field: \"record N FIELD: A -> B\", \"header differs\".",
        {},
        runDiff,
        kExitUsage};
    return command;
}

}  // namespace dmg::cli
