/*
 * Implements dmgtool export, which loads one damage file, reads a caption for each record and
 * writes the hit boxes as a glTF scene, either to standard output or through writeOutputFile. The
 * format comes from the suffix of the -o name, from --format, or from both when they agree. Every
 * argument is checked, and an output that names the damage file or the caption file is refused,
 * before the damage file is read.
 */
#include "ExportCommand.h"

#include <optional>

#include "Command.h"
#include "DamageFiles.h"
#include "FileIdentity.h"
#include "LockWaitOption.h"
#include "OutputFile.h"
#include "captions/AppDir.h"
#include "captions/CaptionFile.h"
#include "data/PosixFileSystem.h"
#include "data/RecordLayout.h"
#include "exchange/GltfExport.h"

namespace dmg::cli {

namespace {

constexpr KnownOption kExportOptions[] = {
    {"--format", true}, {"--captions", true}, {"-o", true}, kWaitOption};

// Looked for in AppDir() only when --captions is absent.
const char* const kRowCaptionFile = "DM Row Headers.txt";

exchange::GltfFormat parseFormat(const std::string& text) {
    if (text == "glb") {
        return exchange::GltfFormat::Binary;
    }
    if (text == "gltf") {
        return exchange::GltfFormat::Text;
    }
    throw UsageError("--format must be glb or gltf, not \"" + text + "\"");
}

// The suffix of OUT chooses the format; standard output gets binary glTF unless --format says
// otherwise, and a --format that contradicts the suffix is refused.
exchange::GltfFormat chooseFormat(const Arguments& args, const std::string& outPath) {
    // For example, "-o boxes.gltf" alone gives Text, "-o boxes.glb --format gltf" is refused, and
    // "-o boxes.bin --format glb" gives Binary, because a name matching neither suffix contradicts
    // nothing.
    const std::optional<std::string> asked = args.value("--format");
    if (outPath == kStandardOutput) {
        // Standard output has no suffix to compare, so only --format can move it off binary.
        return asked ? parseFormat(*asked) : exchange::GltfFormat::Binary;
    }
    const std::optional<exchange::GltfFormat> named = exchange::gltfFormatOfName(outPath);
    if (!asked) {
        if (!named) {
            throw UsageError("-o must name a .glb or .gltf file, or be -, not \"" + outPath +
                             "\" (or give --format)");
        }
        return *named;
    }
    const exchange::GltfFormat format = parseFormat(*asked);
    if (named && *named != format) {
        throw UsageError("--format " + *asked + " contradicts the name \"" + outPath + "\"");
    }
    return format;
}

int runExport(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string outPath = args.required("-o");
    const exchange::GltfFormat format = chooseFormat(args, outPath);
    args.requirePositionals(1, "one FILE");
    const std::optional<std::string> captionPath = args.value("--captions");
    // A null pointer, when --captions is absent, selects the caption file in the executable's
    // folder.
    const std::vector<std::string> captions = recordCaptions(captionPath ? &*captionPath : nullptr);
    const std::string& inPath = args.positionals()[0];
    const LockWait wait = lockWaitFrom(args, err);
    // Standard output cannot overwrite an input, so only a named OUT is compared with the damage
    // file and the caption file.
    if (outPath != kStandardOutput) {
        std::vector<std::string> inputs{inPath};
        if (captionPath) {
            inputs.push_back(*captionPath);
        }
        refuseOutputThatIsAnInput(outPath, inputs);
    }
    const DamageImage image = loadDamageFile(inPath);
    // Any failure of the export is reported under inPath, the damage file the scene comes from.
    const std::string scene =
        namingFile(inPath, [&] { return exchange::exportHitBoxes(image, captions, format); });
    if (outPath == kStandardOutput) {
        out.write(scene.data(), static_cast<std::streamsize>(scene.size()));
    } else {
        writeOutputFile(outPath, scene, wait);
    }
    return kExitSuccess;
}

}  // namespace

std::vector<std::string> recordCaptions(const std::string* path) {
    const std::string file = path != nullptr ? *path : AppDir() + kRowCaptionFile;
    // Only the default file may be missing, giving kRecordCount empty captions; a missing path
    // given with --captions goes on to readCaptionCells and fails there.
    if (path == nullptr && !posixFileSystem().isExistingFile(file)) {
        return std::vector<std::string>(kRecordCount);
    }
    // One cell more than there are records is read, because the first is the grid's corner: with
    // 30 records, 31 cells are read and, after the erase, index 0 holds record 1's caption.
    std::vector<std::string> cells = readCaptionCells(file, kRecordCount + 1);
    cells.erase(cells.begin());
    return cells;
}

// Same function-local static pattern as the other commands: built once, the reference stays valid.
const Command& ExportCommand() {
    static const Command command{
        "export",
        "FILE [--captions ROWFILE] [--format glb|gltf] -o OUT.glb|OUT.gltf|- [--wait SECONDS]",
        "The hit boxes and points of the records in use as a glTF 2.0 scene, for Blender and\n"
        "      other 3-D tools; binary .glb for -o -. Names carry the row captions of the\n"
        "      editor's caption file, or of ROWFILE.",
        kExportOptions, runExport};
    return command;
}

}  // namespace dmg::cli
