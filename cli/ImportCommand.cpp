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
#include "data/PathParts.h"
#include "data/PosixFileSystem.h"
#include "data/Save.h"
#include "data/UpdateLock.h"
#include "exchange/CsvImport.h"
#include "exchange/CsvTable.h"
#include "exchange/GltfImport.h"

namespace dmg::cli {

// The exchange formats are this tool's own texts.
using namespace exchange;

namespace {

constexpr KnownOption kImportOptions[] = {
    {"--base", true}, {"--rotated", true}, {"-o", true}, kWaitOption};

// The message on ignored nodes names this many and counts the rest.
constexpr std::size_t kIgnoredNodesNamed = 10;

// Either format fits in this; which one it is shows in the bytes.
std::string readImportFile(const std::string& path) {
    std::optional<std::string> bytes =
        namingFile(path, [&] { return readTextFile(path, kGltfSizeLimit); });
    if (!bytes) {
        throw Error(path + " is larger than 64 MiB, more than any dump or hit-box file");
    }
    return std::move(*bytes);
}

DamageImage importCsvFile(const DamageImage& base, const std::string& csv,
                          const std::string& path) {
    if (csv.size() > kCsvSizeLimit) {
        throw Error(path + " is larger than 1 MiB, more than any dump");
    }
    try {
        return importCsv(csv, base);
    } catch (const CsvError& fault) {
        throw Error(path + ": " + fault.what());
    }
}

GltfImportOptions readGltfOptions(const Arguments& args) {
    const std::optional<std::string> rotated = args.value("--rotated");
    if (rotated && *rotated != "bounds") {
        throw UsageError("--rotated must be bounds, not \"" + *rotated + "\"");
    }
    return GltfImportOptions{.rotatedBounds = rotated.has_value()};
}

GltfImport importGltfFile(const DamageImage& base, const std::string& bytes,
                          const std::string& path, const GltfImportOptions& options) {
    try {
        return importHitBoxes(base, bytes, folderOf(path), options);
    } catch (const NotABoxError& fault) {
        throw Error(path + ": " + fault.what() + " (--rotated bounds takes its bounding box)");
    } catch (const Error& fault) {
        throw Error(path + ": " + fault.what());
    }
}

std::string ignoredNodesMessage(const std::vector<std::string>& ignored) {
    std::string message =
        std::to_string(ignored.size()) + (ignored.size() == 1 ? " node stands" : " nodes stand") +
        " for no hit box and " + (ignored.size() == 1 ? "was" : "were") + " ignored: ";
    const std::size_t named = std::min(ignored.size(), kIgnoredNodesNamed);
    for (std::size_t i = 0; i < named; ++i) {
        message += (i == 0 ? "" : ", ") + ignored[i];
    }
    if (named < ignored.size()) {
        message += " and " + std::to_string(ignored.size() - named) + " more";
    }
    return message;
}

int runImport(const Arguments& args, std::ostream&, std::ostream& err) {
    const std::string basePath = args.required("--base");
    const std::string outPath = args.required("-o");
    const GltfImportOptions gltfOptions = readGltfOptions(args);
    args.requirePositionals(1, "one CSV or glTF file");
    const std::string& inPath = args.positionals()[0];
    // OUT over BASE is an update of BASE; OUT over the CSV or glTF file would lose it.
    refuseOutputThatIsAnInput(outPath, std::span(&inPath, 1));
    const LockWait wait = lockWaitFrom(args, err);
    // Read before any lock is taken: the descriptor it needs is free again by then.
    const std::string input = readImportFile(inPath);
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
    std::vector<std::string> ignoredNodes;
    DamageImage imported;
    if (looksLikeGltf(input)) {
        GltfImport scene = importGltfFile(base, input, inPath, gltfOptions);
        imported = scene.image;
        ignoredNodes = std::move(scene.ignoredNodes);
    } else {
        if (args.has("--rotated")) {
            throw UsageError("--rotated applies to glTF files, and " + inPath + " is none");
        }
        imported = importCsvFile(base, input, inPath);
    }
    namingFile(outPath, [&] {
        if (lock) {
            saveFile(posixFileSystem(), *lock, imported.bytes);
        } else {
            saveDamageFile(imported, outPath, wait);
        }
    });
    if (!ignoredNodes.empty()) {
        printMessage(err, inPath + ": " + ignoredNodesMessage(ignoredNodes));
    }
    return kExitSuccess;
}

}  // namespace

const Command& ImportCommand() {
    static const Command command{
        "import", "--base BASE CSV|BOXES.glb|BOXES.gltf [--rotated bounds] -o OUT [--wait SECONDS]",
        "Writes OUT: BASE with the values of a CSV in dump's form, or the boxes and points of\n"
        "      a glTF scene (as export writes it, changed in Blender), written over it.",
        kImportOptions, runImport};
    return command;
}

}  // namespace dmg::cli
