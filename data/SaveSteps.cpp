#include "SaveSteps.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "Error.h"
#include "FileError.h"
#include "PathParts.h"
#include "TemporaryFiles.h"

namespace dmg::save {

namespace {

// The start of the target's name that the temporary file's name shows. The folder's descriptor
// names it, so it need only be unique in the folder: short enough for any name.
constexpr std::size_t kNameShownInTemporary = 32;
// What a temporary file's name has beyond the part of the target's name it shows: the dots
// before and after it, and the six characters that make it unique.
constexpr std::size_t kTemporaryNameAdds = 8;

// ".<the start of the target's name>.", to which the file system adds six characters.
std::string temporaryPrefix(const std::string& target, std::size_t shown) {
    // Built by appending: g++ 12 at -O3 reports a false -Wrestrict on "." + a temporary string.
    std::string prefix = ".";
    return prefix.append(target, 0, shown).append(".");
}

[[noreturn]] void fail(int error) {
    throw Error(fileErrorMessage(error, FileAccess::Writing));
}

void check(int error) {
    if (error != 0) {
        fail(error);
    }
}

// One write of all bytes at offset 0; fewer written means the disk is full.
void writeAll(FileSystem& files, int fd, std::span<const std::uint8_t> bytes) {
    FileResult written;
    do {
        written = files.writeAt(fd, bytes, 0);
    } while (written.error == EINTR);
    check(written.error);
    if (static_cast<std::size_t>(written.value) < bytes.size()) {
        throw Error(msg::kDiskFull);
    }
}

// The file to be replaced, or none when the name is still free. Only a regular file that may be
// written is replaced: the rename must not overrule a read-only file that an in-place write
// would have been refused, nor swap a folder or device for a file. It must be the file locked.
std::optional<FileStatus> describeTarget(FileSystem& files, const UpdateLock& lock) {
    const SaveTarget& target = lock.target();
    const FileStatus status = files.statusAt(target.folder(), target.name());
    if (status.error == ENOENT) {
        return std::nullopt;
    }
    check(status.error);
    // A link where the links were followed to a file, or another file than the one locked.
    if (S_ISLNK(status.mode) || (lock.identity() && *lock.identity() != status.identity)) {
        throw Error(msg::kFileChanged);
    }
    if (!S_ISREG(status.mode)) {
        fail(S_ISDIR(status.mode) ? EISDIR : EACCES);
    }
    check(files.checkWritableAt(target.folder(), target.name()));
    return status;
}

// Takes the target's folder back at the end of a step that may set it aside, also where the
// step failed, so that the save can go on and a lock kept for a later save names its folder.
class FolderTakenBack {
  public:
    explicit FolderTakenBack(const SaveTarget& target) : target_(target) {}
    FolderTakenBack(const FolderTakenBack&) = delete;
    FolderTakenBack& operator=(const FolderTakenBack&) = delete;
    ~FolderTakenBack() {
        try {
            target_.takeFolderBack();
        } catch (const Error&) {
            // The folder stays set aside: a later save through this lock tries again.
        }
    }

  private:
    const SaveTarget& target_;
};

// The process may open no further descriptor: the save then sets its folder's aside while it
// has a file of its own open (SaveTarget::setFolderAside), so that a save needs two descriptors
// beyond the standard streams, not three.
bool outOfDescriptors(FileSystem& files, int error) {
    return error == EMFILE && files.descriptorsLeft() == 0;
}

bool refusedByFolder(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// A file system that stores no owner or no mode at all says so with these.
bool storesNone(int error) {
    return error == ENOSYS || error == EOPNOTSUPP;
}

// The file's first bytes (as many as the new ones) and its length before an in-place write, to
// be written back if the new bytes cannot all be written.
struct PreviousContents {
    bool known = false;  // false for a file that may be written but not read
    std::vector<std::uint8_t> head;
    off_t length = 0;
};

PreviousContents keepPrevious(FileSystem& files, int fd, bool readable, std::size_t newLength) {
    PreviousContents previous;
    if (!readable) {
        return previous;
    }
    const FileStatus status = files.statusOf(fd);
    check(status.error);
    previous.length = status.size;
    previous.head.resize(std::min(newLength, static_cast<std::size_t>(status.size)));
    previous.head.resize(readAllOrThrow(files, fd, previous.head));
    previous.known = true;
    return previous;
}

// Best effort after a failure: the failure itself is what the user hears of.
void restorePrevious(FileSystem& files, int fd, const PreviousContents& previous,
                     std::size_t newLength) {
    if (!previous.known) {
        return;
    }
    files.writeAt(fd, previous.head, 0);
    if (previous.length < static_cast<off_t>(newLength)) {
        files.truncate(fd, previous.length);
    }
    files.flushToDisk(fd);
}

// Writes over the file itself, where no temporary file can replace it. It is never emptied
// first: the new bytes go over the old ones from offset 0, the file is cut to their length only
// once they are all written, and a failure on the way writes the old bytes back.
void writeInPlace(FileSystem& files, const UpdateLock& lock, std::span<const std::uint8_t> bytes) {
    const SaveTarget& target = lock.target();
    const FolderTakenBack folderBack(target);  // after the file is closed
    UpdatedFile opened = files.openForUpdateAt(target.folder(), target.name());
    // Only the file locked may be opened by its path: its identity tells it from another.
    if (outOfDescriptors(files, opened.error) && lock.identity()) {
        target.setFolderAside();
        opened = files.openForUpdateAt(AT_FDCWD, target.pathOf(target.name()));
    }
    check(opened.error);
    OpenFile file(files, opened.fd);
    const FileStatus opening = files.statusOf(file.fd());
    check(opening.error);
    if (lock.identity() && *lock.identity() != opening.identity) {
        throw Error(msg::kFileChanged);
    }
    const PreviousContents previous = keepPrevious(files, file.fd(), opened.readable, bytes.size());
    try {
        writeAll(files, file.fd(), bytes);
        check(files.truncate(file.fd(), static_cast<off_t>(bytes.size())));
        check(files.flushToDisk(file.fd()));
    } catch (const Error&) {
        restorePrevious(files, file.fd(), previous, bytes.size());
        throw;
    }
    check(file.close());
    target.takeFolderBack();
    // Another program that put a file in its place meanwhile has the name: say so.
    const FileStatus after = files.statusAt(target.folder(), target.name());
    if (after.error != 0 || after.identity != opening.identity) {
        throw Error(msg::kFileChanged);
    }
}

// True where the file already shows these permission bits (a file system with one mode for all).
bool alreadyHas(FileSystem& files, int fd, mode_t permissions) {
    const FileStatus status = files.statusOf(fd);
    return status.error == 0 && status.permissions() == permissions;
}

// Gives the temporary file, before any byte is in it, what the replaced file had: its owner and
// group, then its permission bits (a change of owner may clear set-id bits). A file system that
// stores no owner or mode (ENOSYS, EOPNOTSUPP, or EPERM where the new file shows the old value
// already, as where every file has one owner) is saved without them, as any file on it is.
// False where the file system refuses a real change (EPERM): the save then writes in place, so
// that the file keeps its owner and mode.
bool giveKeptAttributes(FileSystem& files, int fd, const FileStatus& existing) {
    const FileStatus created = files.statusOf(fd);
    check(created.error);
    const bool sameOwner = created.owner == existing.owner && created.group == existing.group;
    if (const int error = files.setOwner(fd, existing.owner, existing.group); error != 0) {
        if (error == EPERM && !sameOwner) {
            return false;
        }
        if (error != EPERM && !storesNone(error)) {
            fail(error);
        }
    }
    if (const int error = files.setPermissions(fd, existing.permissions()); error != 0) {
        if (error == EPERM) {
            return alreadyHas(files, fd, existing.permissions());
        }
        if (!storesNone(error)) {
            fail(error);
        }
    }
    return true;
}

// A temporary file staged for the target, or the errno with which the folder or the file system
// refused one, nothing changed: the save then writes in place.
struct Staged {
    std::unique_ptr<TemporaryFile> temporary;
    int refusal = 0;
};

Staged stageTemporary(FileSystem& files, const SaveTarget& target,
                      const std::optional<FileStatus>& existing,
                      std::span<const std::uint8_t> bytes, Durability durability) {
    // Readable by its owner alone until it has the old file's owner; a new file is made with the
    // plain create's bits at once.
    const mode_t permissions = existing ? 0600 : files.newFilePermissions();
    // Declared before the temporary file: a failure removes that first, then takes the folder
    // back, never holding both.
    const FolderTakenBack folderBack(target);
    // A terminating signal waits until the temporary file is remembered and so removed.
    std::optional<TemporaryFilesHeld> held(std::in_place);
    CreatedFile created = files.createTemporaryAt(
        target.folder(), temporaryPrefix(target.name(), kNameShownInTemporary), permissions);
    if (outOfDescriptors(files, created.error)) {
        target.setFolderAside();
        // Named by a path now: no longer than the file's, where the name leaves room for that,
        // so that the path of any file that can be opened still can.
        const std::size_t shown = target.name().size() > kTemporaryNameAdds
                                      ? target.name().size() - kTemporaryNameAdds
                                      : 0;
        created = files.createTemporaryAt(
            AT_FDCWD, target.pathOf(temporaryPrefix(target.name(), shown)), permissions);
    }
    if (created.error != 0) {
        if (!refusedByFolder(created.error)) {
            fail(created.error);
        }
        target.takeFolderBack();
        return {nullptr, created.error};
    }
    auto temporary = std::make_unique<TemporaryFile>(
        files, target.folderSetAside() ? AT_FDCWD : target.folder(), std::move(created));
    held.reset();
    if (target.folderSetAside()) {
        temporary->noteIdentity();
    }
    if (existing && !giveKeptAttributes(files, temporary->fd(), *existing)) {
        temporary.reset();
        target.takeFolderBack();
        return {nullptr, EPERM};
    }
    writeAll(files, temporary->fd(), bytes);
    if (durability == Durability::FlushEachFile) {
        check(files.flushToDisk(temporary->fd()));
    }
    check(temporary->close());
    temporary->returnToFolder(target);
    return {std::move(temporary), 0};
}

}  // namespace

TemporaryFile::TemporaryFile(FileSystem& files, int folder, CreatedFile created)
    : files_(files), folder_(folder), file_(files, created.fd), name_(std::move(created.name)) {
    rememberTemporaryFile(folder_, name_);
}

void TemporaryFile::noteIdentity() {
    const FileStatus status = files_.statusOf(fd());
    check(status.error);
    madeByPath_ = status.identity;
}

void TemporaryFile::returnToFolder(const SaveTarget& target) {
    if (folder_ != AT_FDCWD) {
        return;
    }
    target.takeFolderBack();
    std::string name = nameOf(name_);
    const FileStatus there = files_.statusAt(target.folder(), name);
    if (there.error != 0 || !madeByPath_ || there.identity != *madeByPath_) {
        throw Error(msg::kFileChanged);
    }
    rememberTemporaryFile(target.folder(), name);
    forgetTemporaryFile(folder_, name_);
    folder_ = target.folder();
    name_ = std::move(name);
}

TemporaryFile::~TemporaryFile() {
    if (!renamed_) {
        file_.closeQuietly();
        files_.removeAt(folder_, name_);
    }
    forgetTemporaryFile(folder_, name_);
}

std::optional<PendingReplacement> beginSave(FileSystem& files, const UpdateLock& lock,
                                            std::span<const std::uint8_t> bytes,
                                            Durability durability) {
    lock.target().takeFolderBack();  // where an earlier save through this lock left it aside
    const std::optional<FileStatus> existing = describeTarget(files, lock);
    // Every name of a hard-linked file must see the new bytes, and a rename would part them.
    if (!existing || existing->links <= 1) {
        Staged staged = stageTemporary(files, lock.target(), existing, bytes, durability);
        if (staged.temporary) {
            return PendingReplacement{
                &lock, existing ? std::optional(existing->identity) : std::nullopt,
                std::vector<std::uint8_t>(bytes.begin(), bytes.end()), std::move(staged.temporary)};
        }
        // Only a file that is there can be written in place: a new name needs a new file, and
        // one made in place could be left empty by a power cut.
        if (!existing) {
            fail(staged.refusal);
        }
    }
    writeInPlace(files, lock, bytes);
    return std::nullopt;
}

bool completeSave(FileSystem& files, PendingReplacement& pending) {
    const SaveTarget& target = pending.lock->target();
    if (pending.replacing) {
        const FileStatus now = files.statusAt(target.folder(), target.name());
        if (now.error != 0 || now.identity != *pending.replacing) {
            throw Error(msg::kFileChanged);
        }
    }
    const int error = pending.temporary->replace(target.name());
    if (error == 0) {
        return true;
    }
    if ((error != EPERM && error != EACCES) || !pending.replacing) {
        fail(error);
    }
    pending.temporary.reset();  // removed before the file is written in place
    writeInPlace(files, *pending.lock, pending.bytes);
    return false;
}

}  // namespace dmg::save
