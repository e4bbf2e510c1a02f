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

struct ModeResult {
    mode_t mode = 0;  // st_mode: file type and permission bits
    int error = 0;
};

struct CreatedFile {
    int fd = -1;
    std::string path;
    int error = 0;
};

// The few POSIX-level calls the document makes on files. It is a seam so that tests can make
// any single step fail with a chosen errno or a short count, which permissions cannot do for
// root. Calls that return int give 0 or the errno.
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
    // ENOENT when nothing is there.
    virtual ModeResult status(const std::string& path) = 0;
    virtual int checkWritable(const std::string& path) = 0;
    // Creates a new file "<folder>/<prefix>XXXXXX" exclusively, with 0666 less the umask, as a
    // plain create would.
    virtual CreatedFile createTemporary(const std::string& folder, const std::string& prefix) = 0;
    virtual FileResult write(int fd, std::span<const std::uint8_t> bytes) = 0;
    virtual int flushToDisk(int fd) = 0;
    virtual int setPermissions(int fd, mode_t permissions) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int remove(const std::string& path) = 0;
    // Creates the file or truncates it to length 0.
    virtual FileResult openInPlace(const std::string& path) = 0;
};

}  // namespace dmg
