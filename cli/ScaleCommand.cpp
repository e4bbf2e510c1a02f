#include "ScaleCommand.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "Command.h"
#include "DamageFiles.h"
#include "FileIdentity.h"
#include "data/DamageDocument.h"
#include "data/Error.h"
#include "data/PosixFileSystem.h"
#include "data/SaveBatch.h"
#include "data/UpdateLock.h"

namespace dmg::cli {

namespace {

// A batch's locks and staged saves stay well within the descriptors a process may hold.
constexpr std::size_t kFilesPerBatch = 128;

// Scales one file in memory and stages its save in the batch. Where outPath names inPath's file,
// that file stays locked against other runs (lock kept in locks) until the batch is committed,
// so that the read, the scale and the save are one step and no update is lost.
void stageScaledFile(const std::string& inPath, const std::string& outPath,
                     const ScaleRequest& request, SaveBatch& saves,
                     std::vector<std::unique_ptr<UpdateLock>>& locks) {
    if (nameTheSameFile(inPath, outPath)) {
        locks.push_back(std::make_unique<UpdateLock>(inPath));
    }
    DamageDocument document;
    if (!namingFile(inPath, [&] { return document.LoadImage(inPath); })) {
        throw MissingFileError(inPath);
    }
    // The fields it handled are the editor's to show; here there is no grid to refresh.
    namingFile(inPath, [&] { document.ScaleBlock(request.block, request.percent); });
    namingFile(outPath, [&] { saves.add(outPath, document.working().bytes); });
}

}  // namespace

bool scaleFiles(const std::vector<std::string>& inPaths, const std::optional<std::string>& outPath,
                const ScaleRequest& request, std::ostream& err) {
    bool allScaled = true;
    const auto report = [&](const std::string& message) {
        printMessage(err, message);
        allScaled = false;
    };
    for (std::size_t first = 0; first < inPaths.size(); first += kFilesPerBatch) {
        SaveBatch saves(posixFileSystem());
        std::vector<std::unique_ptr<UpdateLock>> locks;
        const std::size_t end = std::min(inPaths.size(), first + kFilesPerBatch);
        for (std::size_t index = first; index < end; ++index) {
            const std::string& path = inPaths[index];
            try {
                stageScaledFile(path, outPath.value_or(path), request, saves, locks);
            } catch (const std::exception& fault) {
                report(fault.what());
            }
        }
        for (const SaveBatch::Failure& failure : saves.commit()) {
            report(failure.path + ": " + failure.message);
        }
    }
    return allScaled;
}

namespace {

constexpr KnownOption kScaleOptions[] = {
    {"--records", true}, {"--columns", true}, {"--percent", true}, {"-o", true}};

ScaleRequest readRequest(const Arguments& args) {
    const NumberRange records =
        parseRangeArgument(args.required("--records"), 1, kRecordCount, "--records");
    const NumberRange columns =
        parseRangeArgument(args.required("--columns"), 1, kColumnCount, "--columns");
    const int percent = parseNumberArgument(args.required("--percent"), 1, 400, "--percent");
    return {.block = {.left = columns.first,
                      .top = records.first,
                      .right = columns.last,
                      .bottom = records.last},
            .percent = percent};
}

// A file named twice would be scaled twice, the factor compounding without a word. The names of
// missing files are compared as texts; they are reported as missing later.
void refuseAFileNamedTwice(const std::vector<std::string>& files) {
    using Key = std::variant<FileIdentity, std::string>;
    std::map<Key, std::string> seen;
    for (const std::string& path : files) {
        const std::optional<FileIdentity> identity = identityOf(path);
        const auto [earlier, isFirst] = seen.emplace(identity ? Key(*identity) : Key(path), path);
        if (!isFirst) {
            throw UsageError(path + " names the same file as " + earlier->second);
        }
    }
}

int runScale(const Arguments& args, std::ostream&, std::ostream& err) {
    const ScaleRequest request = readRequest(args);
    const std::vector<std::string>& files = args.positionals();
    const std::optional<std::string> outPath = args.value("-o");
    if (files.empty()) {
        throw UsageError("expected at least one FILE");
    }
    if (outPath && files.size() != 1) {
        throw UsageError("-o takes a single FILE, got " + std::to_string(files.size()));
    }
    refuseAFileNamedTwice(files);
    return scaleFiles(files, outPath, request, err) ? kExitSuccess : kExitFailure;
}

}  // namespace

const Command& ScaleCommand() {
    static const Command command{
        "scale", "--records A-B --columns C-D --percent P FILE... [-o OUT]",
        "Multiplies col13, col14, col16 and col18 of the in-use records of the block\n"
        "      by P % (1 to 400), as the editor does: each FILE in place, or one into OUT.",
        kScaleOptions, runScale};
    return command;
}

}  // namespace dmg::cli
