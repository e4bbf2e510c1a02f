#include "ImportCommand.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "Command.h"
#include "DamageFiles.h"
#include "FileIdentity.h"
#include "LockWaitOption.h"
#include "TextFile.h"
#include "data/Error.h"
#include "data/PosixFileSystem.h"
#include "data/Save.h"
#include "data/UpdateLock.h"
#include "exchange/CsvImport.h"
#include "exchange/CsvTable.h"

namespace dmg::cli {

// The exchange formats are this tool's own texts.
using namespace exchange;

namespace {

constexpr KnownOption kImportOptions[] = {{"--base", true}, {"-o", true}, kWaitOption};

std::string readCsvFile(const std::string& path) {
    std::optional<std::string> text =
        namingFile(path, [&] { return readTextFile(path, kCsvSizeLimit); });
    if (!text) {
        throw Error(path + " is larger than 1 MiB, more than any dump");
    }
    return std::move(*text);
}

int runImport(const Arguments& args, std::ostream&, std::ostream& err) {
    const std::string basePath = args.required("--base");
    const std::string outPath = args.required("-o");
    args.requirePositionals(1, "one CSV");
    const std::string& csvPath = args.positionals()[0];
    // OUT over BASE is an update of BASE; OUT over the CSV would lose the CSV.
    refuseOutputThatIsAnInput(outPath, std::span(&csvPath, 1));
    const LockWait wait = lockWaitFrom(args, err);
    // Writing OUT over its own BASE is a read-change-write of one file: it stays locked against
    // other programs from the read to the save.
    std::unique_ptr<UpdateLock> lock;
    if (nameTheSameFile(basePath, outPath)) {
        lock = namingFile(basePath, [&] { return lockDamageFile(basePath, wait); });
    }
    // Three files take part: each message names the one it is about.
    const DamageImage base = namingFile(basePath, [&] {
        return lock ? loadDamageFileToUpdate(*lock, basePath) : loadDamageFile(basePath);
    });
    const std::string csv = readCsvFile(csvPath);
    DamageImage imported;
    try {
        imported = importCsv(csv, base);
    } catch (const CsvError& fault) {
        throw Error(csvPath + ": " + fault.what());
    }
    namingFile(outPath, [&] {
        if (lock) {
            saveFile(posixFileSystem(), *lock, imported.bytes);
        } else {
            saveDamageFile(imported, outPath, wait);
        }
    });
    return kExitSuccess;
}

}  // namespace

const Command& ImportCommand() {
    static const Command command{
        "import", "--base BASE CSV -o OUT [--wait SECONDS]",
        "Writes OUT: BASE with the values of a CSV in dump's form written over it.", kImportOptions,
        runImport};
    return command;
}

}  // namespace dmg::cli
