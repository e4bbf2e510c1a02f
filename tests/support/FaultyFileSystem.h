#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>

#include "data/FileSystem.h"

namespace dmg::test {

enum class Step {
    OpenForReading,
    Read,
    Close,
    ResolveLinks,
    Status,
    CheckWritable,
    CreateTemporary,
    Write,
    SizeOf,
    Truncate,
    FlushToDisk,
    SetOwner,
    SetPermissions,
    Rename,
    FlushFolder,
    FlushFileSystem,
    Remove,
    OpenForUpdate,
};

// The real file layer, except that the first call of a chosen step fails with a chosen errno
// (a failing close still closes, as on Linux). It also counts the descriptors left open.
class FaultyFileSystem : public FileSystem {
  public:
    void failAt(Step step, int error) { failures_[step] = error; }
    // The first write moves only count bytes and reports that.
    void shortenFirstWrite(std::size_t count) { shortWrite_ = count; }
    // Reads move at most chunk bytes each, and every read is first interrupted once.
    void readInChunks(std::size_t chunk) { readChunk_ = chunk; }
    std::size_t openDescriptors() const { return open_.size(); }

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

  private:
    // The errno to fail this call with, once.
    std::optional<int> takeFailure(Step step);
    FileResult track(FileResult opened);

    std::map<Step, int> failures_;
    std::optional<std::size_t> shortWrite_;
    std::optional<std::size_t> readChunk_;
    bool interruptNextRead_ = true;
    std::set<int> open_;
};

}  // namespace dmg::test
