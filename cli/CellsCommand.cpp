/*
 * Prints each record of a damage file as the grid's cell texts, one tab-separated line per record,
 * for the cells command. runCells checks for exactly one file, loads it through the document's
 * load and writes the whole text in one go.
 */
#include "CellsCommand.h"

#include "Command.h"
#include "DamageFiles.h"
#include "numbers/CellText.h"

namespace dmg::cli {

std::string cellsText(const DamageImage& image) {
    std::string text;
    // Records and columns are counted from 1, as record() and cellText take them.
    for (int n = 1; n <= kRecordCount; ++n) {
        const DamageRecordView record = image.record(n);
        for (int column = 1; column <= kColumnCount; ++column) {
            if (column > 1) {
                text += '\t';
            }
            text += cellText(record, column);
        }
        text += '\n';
    }
    return text;
}

namespace {

int runCells(const Arguments& args, std::ostream& out, std::ostream&) {
    args.requirePositionals(1, "one FILE");
    // Built whole first, so that a file the grid cannot show prints no partial lines.
    out << cellsText(loadDamageFile(args.positionals()[0]));
    return kExitSuccess;
}

}  // namespace

const Command& CellsCommand() {
    static const Command command{
        "cells",
        "FILE",
        "Each record's 22 cell texts as the editor's grid shows them, tab-separated.",
        {},
        runCells};
    return command;
}

}  // namespace dmg::cli
