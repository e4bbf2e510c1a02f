/*
 * Declares the concrete FileSystem whose overrides each wrap the operating system's calls, most
 * reporting a failure as the errno value in their result rather than by throwing, together with
 * the accessor for the single process-wide instance.
 */
#pragma once

#include "FileSystem.h"

namespace dmg {

// The file layer over the operating system's calls. Every descriptor is opened close-on-exec.
class PosixFileSystem : public FileSystem {
  public:
    bool isExistingFile(const std::string& path) override;
    FileResult openForReading(const std::string& path) override;
    FileResult read(int fd, std::span<std::uint8_t> buffer) override;
    int close(int fd) override;
    FileStatus status(const std::string& path) override;
    FileStatus statusOf(int fd) override;
    // Follows links one by one, turning a relative link into a path from the link's folder, and
    // returns the last name even when nothing exists there yet; ELOOP once the link limit is
    // passed.
    PathResult resolveLinks(const std::string& path) override;
    FileResult openFolder(const std::string& path) override;
    FileStatus statusAt(int folder, const std::string& name) override;
    int checkWritableAt(int folder, const std::string& name) override;
    // Reads the umask by setting it and restoring it, then clears its bits from 0666: a umask of
    // 022 gives 0644.
    mode_t newFilePermissions() override;
    // Tries up to 100 names of prefix plus six random letters or digits with O_EXCL, so an
    // existing file is never opened; EEXIST when every name was taken.
    CreatedFile createTemporaryAt(int folder, const std::string& prefix,
                                  mode_t permissions) override;
    FileResult writeAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) override;
    int truncate(int fd, off_t length) override;
    int flushToDisk(int fd) override;
    int setOwner(int fd, uid_t owner, gid_t group) override;
    int setPermissions(int fd, mode_t permissions) override;
    int renameAt(int folder, const std::string& from, const std::string& to) override;
    int removeAt(int folder, const std::string& name) override;
    int flushFolder(int folder) override;
    int flushFileSystem(int folder) override;
    UpdatedFile openForUpdateAt(int folder, const std::string& name) override;
    UpdatedFile openForLockingAt(int folder, const std::string& name) override;
    int tryLock(int fd) override;
    // The soft descriptor limit minus the entries in /proc/self/fd; the maximum size_t when there
    // is no limit or it cannot be read, 0 when already at it.
    std::size_t descriptorsLeft() override;
};

// The process-wide instance behind the document's default constructor.
FileSystem& posixFileSystem();

}  // namespace dmg
