#pragma once

#include <sys/types.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace dmg {

// The outcome of one file call: a descriptor or byte count, or the errno of the failure.
struct FileResult {
    std::int64_t value = 0;
    int error = 0;
};

struct PathResult {
    std::string path;
    int error = 0;
};

// The device and inode of a file: two names of one file (a link, a hard link, "./a.dat" and
// "a.dat") have the same.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

// A file's type, permission bits, names, owner, length and identity, as stat gives them.
struct FileStatus {
    mode_t mode = 0;  // st_mode: file type and permission bits
    nlink_t links = 0;
    uid_t owner = 0;
    gid_t group = 0;
    off_t size = 0;
    FileIdentity identity{};
    int error = 0;

    mode_t permissions() const { return mode & 07777; }
};

// A new file in a folder, named relative to it.
struct CreatedFile {
    int fd = -1;
    std::string name;
    int error = 0;
};

// A file opened to be written over in place.
struct UpdatedFile {
    int fd = -1;
    bool readable = false;  // false: the file may be written but not read, its old bytes unknown
    int error = 0;
};

// The POSIX-level calls the system makes on files. It is a seam so that tests can make any
// single step fail with a chosen errno or a short count, which permissions cannot do for root,
// and can model what survives a crash. Calls that return int give 0 or the errno. A save names
// its file relative to a descriptor of the file's folder ("folder" below), so that a link or a
// folder swapped in meanwhile cannot redirect it and a path of any openable length can be saved.
// Where no descriptor is left for that, "folder" is AT_FDCWD and the name is a path.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Reading.
    // A regular file after following links; a folder, FIFO, socket or device is no file.
    virtual bool isExistingFile(const std::string& path) = 0;
    // Never blocks, even if a FIFO took the file's place after the existence check.
    virtual FileResult openForReading(const std::string& path) = 0;
    // value 0 is the end of the file; fewer bytes than asked for are not.
    virtual FileResult read(int fd, std::span<std::uint8_t> buffer) = 0;
    virtual int close(int fd) = 0;

    // What a name stands for.
    // Follows links; ENOENT when nothing is there.
    virtual FileStatus status(const std::string& path) = 0;
    virtual FileStatus statusOf(int fd) = 0;
    // Follows the links of the last path component to the file they name, which need not
    // exist yet (a link to a file still to be created is followed too).
    virtual PathResult resolveLinks(const std::string& path) = 0;

    // Saving, relative to a folder.
    virtual FileResult openFolder(const std::string& path) = 0;
    // The entry name itself: a link there is not followed.
    virtual FileStatus statusAt(int folder, const std::string& name) = 0;
    virtual int checkWritableAt(int folder, const std::string& name) = 0;
    // The permission bits a plain create gives a new file: 0666 less the umask.
    virtual mode_t newFilePermissions() = 0;
    // Creates a new file "<prefix>XXXXXX" in the folder exclusively, with these permission
    // bits (less the umask).
    virtual CreatedFile createTemporaryAt(int folder, const std::string& prefix,
                                          mode_t permissions) = 0;
    // Writes at the given offset, leaving the descriptor's own offset alone.
    virtual FileResult writeAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) = 0;
    virtual int truncate(int fd, off_t length) = 0;
    virtual int flushToDisk(int fd) = 0;
    virtual int setOwner(int fd, uid_t owner, gid_t group) = 0;
    virtual int setPermissions(int fd, mode_t permissions) = 0;
    virtual int renameAt(int folder, const std::string& from, const std::string& to) = 0;
    virtual int removeAt(int folder, const std::string& name) = 0;
    // Makes the folder's entries (a rename into it, a new file) survive a power cut.
    virtual int flushFolder(int folder) = 0;
    // Makes everything written to the file system that holds the folder survive a power cut:
    // one call for many files where a flush of each would cost more.
    virtual int flushFileSystem(int folder) = 0;
    // Opens the existing regular file of that name for reading and writing, or for writing
    // alone where it may not be read. It never follows a link there, never creates, never
    // truncates and never blocks.
    virtual UpdatedFile openForUpdateAt(int folder, const std::string& name) = 0;

    // Locking and limits.
    // Opens the existing regular file of that name for reading, or for writing alone where it
    // may not be read, for nothing but its lock; as openForUpdateAt, it never follows a link
    // there and never blocks.
    virtual UpdatedFile openForLockingAt(int folder, const std::string& name) = 0;
    // An exclusive advisory lock (flock) on the open file, taken without waiting: 0, or
    // EWOULDBLOCK where another open file of it holds one. It lasts until the descriptor closes.
    virtual int tryLock(int fd) = 0;
    // How many more descriptors the process may open now.
    virtual std::size_t descriptorsLeft() = 0;
};

}  // namespace dmg
