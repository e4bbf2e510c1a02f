#pragma once

#include <sys/types.h>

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

// What a save keeps of the file it replaces.
struct FileStatus {
    mode_t mode = 0;  // st_mode: file type and permission bits
    nlink_t links = 0;
    uid_t owner = 0;
    gid_t group = 0;
    off_t size = 0;
    int error = 0;
};

struct CreatedFile {
    int fd = -1;
    std::string path;
    int error = 0;
};

// A file opened to be written over in place.
struct UpdatedFile {
    int fd = -1;
    bool readable = false;  // false: the file may be written but not read, its old bytes unknown
    int error = 0;
};

// The few POSIX-level calls the document makes on files. It is a seam so that tests can make
// any single step fail with a chosen errno or a short count, which permissions cannot do for
// root, and can model what survives a crash. Calls that return int give 0 or the errno.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // A regular file after following links; a folder, FIFO, socket or device is no file.
    virtual bool isExistingFile(const std::string& path) = 0;
    // Never blocks, even if a FIFO took the file's place after the existence check.
    virtual FileResult openForReading(const std::string& path) = 0;
    // value 0 is the end of the file; fewer bytes than asked for are not.
    virtual FileResult read(int fd, std::span<std::uint8_t> buffer) = 0;
    virtual int close(int fd) = 0;

    // Follows the links of the last path component to the file they name, which need not
    // exist yet (a link to a file still to be created is followed too).
    virtual PathResult resolveLinks(const std::string& path) = 0;
    // Follows links; ENOENT when nothing is there.
    virtual FileStatus status(const std::string& path) = 0;
    virtual int checkWritable(const std::string& path) = 0;
    // The permission bits a plain create gives a new file: 0666 less the umask.
    virtual mode_t newFilePermissions() = 0;
    // Creates a new file "<folder>/<prefix>XXXXXX" exclusively, readable and writable by its
    // owner alone until the save gives it the bits it is to keep.
    virtual CreatedFile createTemporary(const std::string& folder, const std::string& prefix) = 0;
    // Writes at the given offset, leaving the descriptor's own offset alone.
    virtual FileResult writeAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) = 0;
    // value: the file's length in bytes.
    virtual FileResult sizeOf(int fd) = 0;
    virtual int truncate(int fd, off_t length) = 0;
    virtual int flushToDisk(int fd) = 0;
    virtual int setOwner(int fd, uid_t owner, gid_t group) = 0;
    virtual int setPermissions(int fd, mode_t permissions) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    // Makes the folder's entries (a rename into it, a new file) survive a power cut.
    virtual int flushFolder(const std::string& folder) = 0;
    // Makes everything written to the file system that holds folder survive a power cut: one
    // call for many files where a flush of each would cost more.
    virtual int flushFileSystem(const std::string& folder) = 0;
    virtual int remove(const std::string& path) = 0;
    // Opens the existing regular file at path for reading and writing, or for writing alone
    // where it may not be read. It never creates, never truncates and never blocks.
    virtual UpdatedFile openForUpdate(const std::string& path) = 0;
};

}  // namespace dmg
