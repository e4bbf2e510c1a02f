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
    ModeResult status(const std::string& path) override;
    int checkWritable(const std::string& path) override;
    CreatedFile createTemporary(const std::string& folder, const std::string& prefix) override;
    FileResult write(int fd, std::span<const std::uint8_t> bytes) override;
    int flushToDisk(int fd) override;
    int setPermissions(int fd, mode_t permissions) override;
    int rename(const std::string& from, const std::string& to) override;
    int remove(const std::string& path) override;
    FileResult openInPlace(const std::string& path) override;
};

// The process-wide instance behind the document's default constructor.
FileSystem& posixFileSystem();

}  // namespace dmg
