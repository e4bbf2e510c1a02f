#include "SaveSteps.h"

#include <sys/stat.h>

#include <cerrno>

#include "Error.h"
#include "PathParts.h"
#include "TemporaryFiles.h"

namespace dmg::save {

namespace {

// Keeps the temporary file's name within NAME_MAX however long the target's name is.
constexpr std::size_t kMaxNameInTemporary = 200;

}  // namespace

TemporaryFile::TemporaryFile(FileSystem& files, CreatedFile created)
    : files_(files), file_(files, created.fd), path_(std::move(created.path)) {
    rememberTemporaryFile(path_);
}

TemporaryFile::~TemporaryFile() {
    if (!renamed_) {
        file_.closeQuietly();
        files_.remove(path_);
    }
    forgetTemporaryFile(path_);
}

[[noreturn]] void fail(int error, FileAccess access) {
    throw Error(fileErrorMessage(error, access));
}

int openForReading(FileSystem& files, const std::string& path) {
    const FileResult opened = files.openForReading(path);
    if (opened.error != 0) {
        fail(opened.error, FileAccess::Reading);
    }
    return static_cast<int>(opened.value);
}

std::size_t readAllOrThrow(FileSystem& files, int fd, std::span<std::uint8_t> buffer) {
    const ReadOutcome read = readUpTo(files, fd, buffer);
    if (read.error != 0) {
        fail(read.error, FileAccess::Reading);
    }
    return read.count;
}

void check(int error) {
    if (error != 0) {
        fail(error, FileAccess::Writing);
    }
}

namespace {

// One write of all bytes at offset 0; fewer written means the disk is full.
void writeAll(FileSystem& files, int fd, std::span<const std::uint8_t> bytes) {
    FileResult written;
    do {
        written = files.writeAt(fd, bytes, 0);
    } while (written.error == EINTR);
    if (written.error != 0) {
        fail(written.error, FileAccess::Writing);
    }
    if (static_cast<std::size_t>(written.value) < bytes.size()) {
        throw Error(msg::kDiskFull);
    }
}

std::string resolveTarget(FileSystem& files, const std::string& path) {
    PathResult resolved = files.resolveLinks(path);
    check(resolved.error);
    return std::move(resolved.path);
}

// The file to be replaced, or none when the name is still free. Only a regular file that may be
// written is replaced: the rename must not overrule a read-only file that an in-place write
// would have been refused, nor swap a folder or device for a file.
std::optional<ExistingTarget> describeTarget(FileSystem& files, const std::string& target) {
    const FileStatus status = files.status(target);
    if (status.error == ENOENT) {
        return std::nullopt;
    }
    check(status.error);
    if (!S_ISREG(status.mode)) {
        fail(S_ISDIR(status.mode) ? EISDIR : EACCES, FileAccess::Writing);
    }
    check(files.checkWritable(target));
    return ExistingTarget{status.mode & 07777, status.links, status.owner, status.group};
}

bool refusedByFolder(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// The file's first bytes and its length before an in-place write, to be written back if the
// new bytes cannot all be written.
struct PreviousContents {
    bool known = false;  // false for a file that may be written but not read
    ImageBytes head{};
    std::size_t headLength = 0;
    std::int64_t length = 0;
};

PreviousContents keepPrevious(FileSystem& files, int fd, bool readable) {
    PreviousContents previous;
    if (!readable) {
        return previous;
    }
    const FileResult size = files.sizeOf(fd);
    check(size.error);
    previous.length = size.value;
    previous.headLength = readAllOrThrow(files, fd, previous.head);
    previous.known = true;
    return previous;
}

// Best effort after a failure: the failure itself is what the user hears of.
void restorePrevious(FileSystem& files, int fd, const PreviousContents& previous) {
    if (!previous.known) {
        return;
    }
    files.writeAt(fd, std::span(previous.head).first(previous.headLength), 0);
    if (previous.length < static_cast<std::int64_t>(kImageSize)) {
        files.truncate(fd, previous.length);
    }
    files.flushToDisk(fd);
}

// Writes over the file itself, where no temporary file can replace it. It is never emptied
// first: the new bytes go over the old ones from offset 0, the file is cut to 2110 bytes only
// once they are all written, and a failure on the way writes the old bytes back.
void writeInPlace(FileSystem& files, const std::string& target, const ImageBytes& bytes) {
    const UpdatedFile opened = files.openForUpdate(target);
    check(opened.error);
    OpenFile file(files, opened.fd);
    const PreviousContents previous = keepPrevious(files, file.fd(), opened.readable);
    try {
        writeAll(files, file.fd(), bytes);
        check(files.truncate(file.fd(), kImageSize));
        check(files.flushToDisk(file.fd()));
    } catch (const Error&) {
        restorePrevious(files, file.fd(), previous);
        throw;
    }
    check(file.close());
}

// Gives the temporary file, before any byte is in it, what the replaced file had: its owner and
// group, then its permission bits (a change of owner may clear set-id bits). False where the
// owner cannot be kept (EPERM): the save then writes in place, so the file stays its owner's.
int giveKeptAttributes(FileSystem& files, int fd, const std::optional<ExistingTarget>& existing) {
    if (!existing) {
        check(files.setPermissions(fd, files.newFilePermissions()));
        return 0;
    }
    if (const int error = files.setOwner(fd, existing->owner, existing->group); error != 0) {
        if (error == EPERM) {
            return error;
        }
        check(error);
    }
    check(files.setPermissions(fd, existing->permissions));
    return 0;
}

// Stages the temporary file for a target that may be replaced. Null, with nothing changed, with
// the errno of the refusal where the folder refuses the temporary file or the owner cannot be kept.
std::unique_ptr<TemporaryFile> stageTemporary(FileSystem& files, const std::string& target,
                                              const std::optional<ExistingTarget>& existing,
                                              const ImageBytes& bytes, Durability durability,
                                              int& refusal) {
    // Built by appending: g++ 12 at -O3 reports a false -Wrestrict on "." + a temporary string.
    std::string prefix = ".";
    prefix.append(nameOf(target), 0, kMaxNameInTemporary).append(".");
    // A terminating signal waits until the temporary file is remembered and so removed.
    std::optional<TemporaryFilesHeld> held(std::in_place);
    CreatedFile created = files.createTemporary(folderOf(target), prefix);
    if (created.error != 0) {
        if (!refusedByFolder(created.error)) {
            fail(created.error, FileAccess::Writing);
        }
        refusal = created.error;
        return nullptr;
    }
    auto temporary = std::make_unique<TemporaryFile>(files, std::move(created));
    held.reset();
    refusal = giveKeptAttributes(files, temporary->fd(), existing);
    if (refusal != 0) {
        return nullptr;
    }
    writeAll(files, temporary->fd(), bytes);
    if (durability == Durability::FlushEachFile) {
        check(files.flushToDisk(temporary->fd()));
    }
    check(temporary->close());
    return temporary;
}

}  // namespace

std::optional<PendingReplacement> beginSave(FileSystem& files, const std::string& path,
                                            const ImageBytes& bytes, Durability durability) {
    const std::string target = resolveTarget(files, path);
    const std::optional<ExistingTarget> existing = describeTarget(files, target);
    if (nameOf(target).empty()) {
        fail(ENOENT, FileAccess::Writing);
    }
    // Every name of a hard-linked file must see the new bytes, and a rename would part them.
    if (!existing || existing->links <= 1) {
        int refusal = 0;
        auto temporary = stageTemporary(files, target, existing, bytes, durability, refusal);
        if (temporary) {
            return PendingReplacement{target, existing.has_value(), bytes, std::move(temporary)};
        }
        // Only a file that is there can be written in place: a new name needs a new file, and
        // one made in place could be left empty by a power cut.
        if (!existing) {
            fail(refusal, FileAccess::Writing);
        }
    }
    writeInPlace(files, target, bytes);
    return std::nullopt;
}

bool completeSave(FileSystem& files, PendingReplacement& pending) {
    const int error = pending.temporary->replace(pending.target);
    if (error == 0) {
        return true;
    }
    if ((error != EPERM && error != EACCES) || !pending.targetExists) {
        fail(error, FileAccess::Writing);
    }
    pending.temporary.reset();  // removed before the file is written in place
    writeInPlace(files, pending.target, pending.bytes);
    return false;
}

}  // namespace dmg::save
