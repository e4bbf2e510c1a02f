#include "ImageFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <span>
#include <utility>

#include "Error.h"
#include "FileError.h"
#include "PathParts.h"
#include "TemporaryFiles.h"

namespace dmg {

namespace {

// Keeps the temporary file's name within NAME_MAX however long the target's name is.
constexpr std::size_t kMaxNameInTemporary = 200;

[[noreturn]] void fail(int error, FileAccess access) {
    throw Error(fileErrorMessage(error, access));
}

// A descriptor that is closed on every road out; only the close asked for by name reports.
class OpenFile {
  public:
    OpenFile(FileSystem& files, int fd) : files_(files), fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { closeQuietly(); }  // an earlier failure is the one the user hears of

    int fd() const { return fd_; }

    void closeQuietly() {
        if (fd_ >= 0) {
            files_.close(std::exchange(fd_, -1));
        }
    }

    void close(FileAccess access) {
        // The descriptor is gone after close() whatever it returns: never close it twice.
        if (const int error = files_.close(std::exchange(fd_, -1)); error != 0) {
            fail(error, access);
        }
    }

  private:
    FileSystem& files_;
    int fd_;
};

// A new file in the target's folder that disappears again unless it replaced the target.
class TemporaryFile {
  public:
    TemporaryFile(FileSystem& files, CreatedFile created)
        : files_(files), file_(files, created.fd), path_(std::move(created.path)) {
        rememberTemporaryFile(path_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!renamed_) {
            file_.closeQuietly();
            files_.remove(path_);
        }
        forgetTemporaryFile(path_);
    }

    int fd() const { return file_.fd(); }
    void close() { file_.close(FileAccess::Writing); }

    // 0 or the errno of the refused rename.
    int replace(const std::string& target) {
        const int error = files_.rename(path_, target);
        renamed_ = error == 0;
        return error;
    }

  private:
    FileSystem& files_;
    OpenFile file_;
    std::string path_;
    bool renamed_ = false;
};

int openForReading(FileSystem& files, const std::string& path) {
    const FileResult opened = files.openForReading(path);
    if (opened.error != 0) {
        fail(opened.error, FileAccess::Reading);
    }
    return static_cast<int>(opened.value);
}

// Reads until the buffer is full or the file ends: a pipe-like short read is not the end.
std::size_t readUpTo(FileSystem& files, int fd, std::span<std::uint8_t> buffer) {
    std::size_t total = 0;
    while (total < buffer.size()) {
        const FileResult read = files.read(fd, buffer.subspan(total));
        if (read.error == EINTR) {
            continue;
        }
        if (read.error != 0) {
            fail(read.error, FileAccess::Reading);
        }
        if (read.value == 0) {
            break;
        }
        total += static_cast<std::size_t>(read.value);
    }
    return total;
}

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

void check(int error) {
    if (error != 0) {
        fail(error, FileAccess::Writing);
    }
}

std::string resolveTarget(FileSystem& files, const std::string& path) {
    PathResult resolved = files.resolveLinks(path);
    check(resolved.error);
    return std::move(resolved.path);
}

// What a save keeps of the file it replaces.
struct ExistingTarget {
    mode_t permissions;
    nlink_t links;
    uid_t owner;
    gid_t group;
};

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
    previous.headLength = readUpTo(files, fd, previous.head);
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
    file.close(FileAccess::Writing);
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

// Writes a flushed temporary file beside the target and renames it over the target, then
// flushes the folder so that the rename survives a power cut. 0 when the file was replaced;
// otherwise, with nothing changed, the errno with which the folder refused the temporary file
// or its rename (a shared folder with the sticky bit refuses a rename over another user's
// file), or EPERM where the owner cannot be kept.
int replaceThroughTemporary(FileSystem& files, const std::string& target,
                            const std::optional<ExistingTarget>& existing,
                            const ImageBytes& bytes) {
    const std::string folder = folderOf(target);
    const std::string prefix = "." + nameOf(target).substr(0, kMaxNameInTemporary) + ".";
    // Held back until the temporary file is remembered, so that a signal cannot leave it behind.
    std::optional<TerminatingSignalsHeld> held(std::in_place);
    CreatedFile created = files.createTemporary(folder, prefix);
    if (created.error != 0) {
        if (refusedByFolder(created.error)) {
            return created.error;
        }
        fail(created.error, FileAccess::Writing);
    }
    TemporaryFile temporary(files, std::move(created));
    held.reset();
    if (const int refusal = giveKeptAttributes(files, temporary.fd(), existing); refusal != 0) {
        return refusal;
    }
    writeAll(files, temporary.fd(), bytes);
    check(files.flushToDisk(temporary.fd()));
    temporary.close();
    if (const int error = temporary.replace(target); error != 0) {
        if (error == EPERM || error == EACCES) {
            return error;
        }
        fail(error, FileAccess::Writing);
    }
    check(files.flushFolder(folder));
    return 0;
}

}  // namespace

void readImageFile(FileSystem& files, const std::string& path, ImageBytes& bytes) {
    OpenFile file(files, openForReading(files, path));
    if (readUpTo(files, file.fd(), bytes) < bytes.size()) {
        throw Error(msg::kReadBeyondEnd);
    }
    file.close(FileAccess::Reading);
}

void writeImageFile(FileSystem& files, const std::string& path, const ImageBytes& bytes) {
    const std::string target = resolveTarget(files, path);
    const std::optional<ExistingTarget> existing = describeTarget(files, target);
    if (nameOf(target).empty()) {
        fail(ENOENT, FileAccess::Writing);
    }
    // Every name of a hard-linked file must see the new bytes, and a rename would part them.
    const bool hardLinked = existing && existing->links > 1;
    if (!hardLinked) {
        const int refusal = replaceThroughTemporary(files, target, existing, bytes);
        if (refusal == 0) {
            return;
        }
        // Only a file that is there can be written in place: a new name needs a new file, and
        // one made in place could be left empty by a power cut.
        if (!existing) {
            fail(refusal, FileAccess::Writing);
        }
    }
    writeInPlace(files, target, bytes);
}

}  // namespace dmg
