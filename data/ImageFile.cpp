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
    ~OpenFile() {
        if (fd_ >= 0) {
            files_.close(fd_);  // an earlier failure is the one the user hears of
        }
    }

    int fd() const { return fd_; }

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
            files_.remove(path_);
        }
        forgetTemporaryFile(path_);
    }

    int fd() const { return file_.fd(); }
    void close() { file_.close(FileAccess::Writing); }

    void replace(const std::string& target) {
        if (const int error = files_.rename(path_, target); error != 0) {
            fail(error, FileAccess::Writing);
        }
        renamed_ = true;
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

// One write of all bytes; fewer written means the disk is full.
void writeAll(FileSystem& files, int fd, std::span<const std::uint8_t> bytes) {
    FileResult written;
    do {
        written = files.write(fd, bytes);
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
    if (resolved.error != 0) {
        fail(resolved.error, FileAccess::Writing);
    }
    return std::move(resolved.path);
}

// The permission bits of the file to be replaced, or none when it does not exist yet. Only a
// regular file that may be written is replaced: the rename must not overrule a read-only file
// that an in-place write would have been refused, nor swap a folder or device for a file.
std::optional<mode_t> permissionsToKeep(FileSystem& files, const std::string& target) {
    const ModeResult status = files.status(target);
    if (status.error == ENOENT) {
        return std::nullopt;
    }
    if (status.error != 0) {
        fail(status.error, FileAccess::Writing);
    }
    if (!S_ISREG(status.mode)) {
        fail(S_ISDIR(status.mode) ? EISDIR : EACCES, FileAccess::Writing);
    }
    if (const int error = files.checkWritable(target); error != 0) {
        fail(error, FileAccess::Writing);
    }
    return status.mode & 07777;
}

bool folderRefusesNewFiles(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// The original way: create or truncate, one write, close.
void writeInPlace(FileSystem& files, const std::string& target, const ImageBytes& bytes) {
    const FileResult opened = files.openInPlace(target);
    if (opened.error != 0) {
        fail(opened.error, FileAccess::Writing);
    }
    OpenFile file(files, static_cast<int>(opened.value));
    writeAll(files, file.fd(), bytes);
    file.close(FileAccess::Writing);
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
    const std::optional<mode_t> permissions = permissionsToKeep(files, target);
    const std::string name = nameOf(target);
    if (name.empty()) {
        fail(ENOENT, FileAccess::Writing);
    }
    // Held back until the temporary file is remembered, so that a signal cannot leave it behind.
    std::optional<TerminatingSignalsHeld> held(std::in_place);
    // Built by appending: g++ 12 at -O3 reports a false -Wrestrict on "." + a temporary string.
    std::string temporaryPrefix = ".";
    temporaryPrefix.append(name, 0, kMaxNameInTemporary).append(".");
    CreatedFile created = files.createTemporary(folderOf(target), temporaryPrefix);
    if (created.error != 0) {
        if (!folderRefusesNewFiles(created.error)) {
            fail(created.error, FileAccess::Writing);
        }
        writeInPlace(files, target, bytes);
        return;
    }
    TemporaryFile temporary(files, std::move(created));
    held.reset();
    writeAll(files, temporary.fd(), bytes);
    if (const int error = files.flushToDisk(temporary.fd()); error != 0) {
        fail(error, FileAccess::Writing);
    }
    if (permissions) {
        if (const int error = files.setPermissions(temporary.fd(), *permissions); error != 0) {
            fail(error, FileAccess::Writing);
        }
    }
    temporary.close();
    temporary.replace(target);
}

}  // namespace dmg
