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
    PathResult resolveLinks(const std::string& path) override;
    FileStatus status(const std::string& path) override;
    int checkWritable(const std::string& path) override;
    mode_t newFilePermissions() override;
    CreatedFile createTemporary(const std::string& folder, const std::string& prefix) override;
    FileResult writeAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) override;
    FileResult sizeOf(int fd) override;
    int truncate(int fd, off_t length) override;
    int flushToDisk(int fd) override;
    int setOwner(int fd, uid_t owner, gid_t group) override;
    int setPermissions(int fd, mode_t permissions) override;
    int rename(const std::string& from, const std::string& to) override;
    int flushFolder(const std::string& folder) override;
    int flushFileSystem(const std::string& folder) override;
    int remove(const std::string& path) override;
    UpdatedFile openForUpdate(const std::string& path) override;
};

// The process-wide instance behind the document's default constructor.
FileSystem& posixFileSystem();

}  // namespace dmg
