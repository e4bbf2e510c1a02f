#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>

#include "data/FileSystem.h"
#include "tests/support/FileCall.h"

namespace dmg::test {

// The real file layer, except that the first calls of a chosen kind fail with a chosen errno
// (a failing close still closes, as on Linux). It also counts the descriptors left open.
class FaultyFileSystem : public FileSystem {
  public:
    void failAt(FileCall call, int error, int times = 1) { failures_[call] = {error, times}; }
    // The first write moves only count bytes and reports that.
    void shortenFirstWrite(std::size_t count) { shortWrite_ = count; }
    // Reads move at most chunk bytes each, and every read is first interrupted once.
    void readInChunks(std::size_t chunk) { readChunk_ = chunk; }
    std::size_t openDescriptors() const { return open_.size(); }

    bool isExistingFile(const std::string& path) override;
    FileResult openForReading(const std::string& path) override;
    FileResult read(int fd, std::span<std::uint8_t> buffer) override;
    int close(int fd) override;
    FileStatus status(const std::string& path) override;
    FileStatus statusOf(int fd) override;
    PathResult resolveLinks(const std::string& path) override;
    FileResult openFolder(const std::string& path) override;
    FileStatus statusAt(int folder, const std::string& name) override;
    int checkWritableAt(int folder, const std::string& name) override;
    mode_t newFilePermissions() override;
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
    std::size_t descriptorsLeft() override;

  private:
    struct Failure {
        int error;
        int times;
    };
    // The errno to fail this call with, while failures of it are left.
    std::optional<int> takeFailure(FileCall call);
    void track(int fd);

    std::map<FileCall, Failure> failures_;
    std::optional<std::size_t> shortWrite_;
    std::optional<std::size_t> readChunk_;
    bool interruptNextRead_ = true;
    std::set<int> open_;
};

}  // namespace dmg::test
