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
#include "LockWaitOption.h"
#include "data/DamageDocument.h"
#include "data/Error.h"
#include "data/FileSystem.h"
#include "data/PosixFileSystem.h"
#include "data/SaveBatch.h"
#include "data/UpdateLock.h"

namespace dmg::cli {

namespace {

// Scales one file in memory and stages its save in the batch. Where outPath names inPath's file,
// that file stays locked against other programs from its read until the batch is committed, so
// that the read, the scale and the save are one step and no update is lost.
void stageScaledFile(const std::string& inPath, const std::string& outPath,
                     const ScaleRequest& request, const LockWait& wait, SaveBatch& saves) {
    std::unique_ptr<UpdateLock> lock;
    if (nameTheSameFile(inPath, outPath)) {
        lock = namingFile(inPath, [&] { return lockDamageFile(inPath, wait); });
    }
    DamageDocument document;
    document.working() = namingFile(inPath, [&] {
        return lock ? loadDamageFileToUpdate(*lock, inPath) : loadDamageFile(inPath);
    });
    // The fields it handled are the editor's to show; here there is no grid to refresh.
    namingFile(inPath, [&] { document.ScaleBlock(request.block, request.percent); });
    namingFile(outPath, [&] {
        if (lock) {
            saves.add(outPath, std::move(lock), document.working().bytes);
        } else {
            saves.add(outPath, document.working().bytes);
        }
    });
}

}  // namespace

int scaleFiles(const std::vector<std::string>& inPaths, const std::optional<std::string>& outPath,
               const ScaleRequest& request, const LockWait& wait, std::ostream& err) {
    bool anyFailed = false;
    bool anyNotFlushed = false;
    const auto report = [&](const std::string& message, bool replaced) {
        printMessage(err, message);
        (replaced ? anyNotFlushed : anyFailed) = true;
    };
    FileSystem& files = posixFileSystem();
    for (std::size_t first = 0; first < inPaths.size();) {
        // Sized anew for each batch: the descriptors the process may still open decide.
        const std::size_t end = std::min(inPaths.size(), first + SaveBatch::filesThatFit(files));
        SaveBatch saves(files, wait);
        for (std::size_t index = first; index < end; ++index) {
            const std::string& path = inPaths[index];
            try {
                stageScaledFile(path, outPath.value_or(path), request, wait, saves);
            } catch (const std::exception& fault) {
                report(errorMessage(fault), false);
            }
        }
        for (const SaveBatch::Failure& failure : saves.commit()) {
            report(failure.path + ": " + failure.message, failure.replaced);
        }
        first = end;
    }
    return anyFailed ? kExitFailure : anyNotFlushed ? kExitNotFlushed : kExitSuccess;
}

namespace {

constexpr KnownOption kScaleOptions[] = {
    {"--records", true}, {"--columns", true}, {"--percent", true}, {"-o", true}, kWaitOption};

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
    return scaleFiles(files, outPath, request, lockWaitFrom(args, err), err);
}

}  // namespace

const Command& ScaleCommand() {
    static const Command command{
        "scale", "--records A-B --columns C-D --percent P FILE... [-o OUT] [--wait SECONDS]",
        "Multiplies col13, col14, col16 and col18 of the in-use records of the block\n"
        "      by P % (1 to 400), as the editor does: each FILE in place, or one into OUT.",
        kScaleOptions, runScale};
    return command;
}

}  // namespace dmg::cli
