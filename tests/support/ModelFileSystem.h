#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/FileSystem.h"

namespace dmg::test {

// A file system in memory that keeps what is durable apart from what is only written: a file's
// bytes survive a power cut once the file was flushed, a folder's entries (a new file, a rename,
// a removal) once the folder was flushed. What was not flushed may each be lost, and a folder's
// unflushed changes are lost from some point on, in the order they were made. Paths are plain
// strings; every folder exists, and there are no links.
class ModelFileSystem : public FileSystem {
  public:
    using Bytes = std::vector<std::uint8_t>;
    using Files = std::map<std::string, Bytes>;

    // A durable file, as if it had been there for long.
    void putFile(const std::string& path, const Bytes& bytes, mode_t permissions = 0644);
    // A second durable name for the file at path.
    void putLink(const std::string& path, const std::string& newPath);
    // The files as a program sees them now.
    Files currentFiles() const;
    // The bytes of the file at path as a program sees them now; null when there is none.
    const Bytes* currentFile(const std::string& path) const;
    // Every set of files the disk may come back with after a power cut now.
    std::vector<Files> recoveredStates() const;

    // The call after this many more calls cuts the power: it and every later call fail with EIO
    // and change nothing, as the machine is off.
    void cutPowerAfter(int calls) { callsUntilCut_ = calls; }
    bool powerWasCut() const { return poweredOff_; }
    // New files are refused with EACCES, as by a folder the user may not write; its files may
    // still be written.
    void refuseNewFiles() { refuseNewFiles_ = true; }
    // The next write moves only count bytes and reports that.
    void shortenNextWrite(std::size_t count) { shortWrite_ = count; }
    // The next call of this kind fails with error ("rename", "writeAt", "flushToDisk", ...).
    void failNext(const std::string& call, int error) { failures_[call] = error; }
    std::size_t openDescriptors() const { return descriptors_.size(); }
    // A file was opened to be written over in place.
    bool wroteInPlace() const { return openedForUpdate_; }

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
    struct Inode {
        Bytes data;
        Bytes durableData;
        mode_t permissions = 0644;
    };
    struct Descriptor {
        int inode;
        std::size_t offset = 0;
    };
    // Changes to folder entries made together (a rename sets one name and drops another).
    struct EntryChange {
        std::string folder;
        std::map<std::string, std::optional<int>> names;
    };

    // 0 to go on; otherwise the errno this call fails with.
    int enter(const std::string& call);
    void change(EntryChange entries);
    Inode* inodeOf(int fd);
    int newInode(mode_t permissions);

    std::map<int, Inode> inodes_;
    std::map<std::string, int> names_;         // as programs see them
    std::map<std::string, int> durableNames_;  // as the disk has them
    std::vector<EntryChange> pending_;         // made since the folder was last flushed
    std::map<int, Descriptor> descriptors_;
    std::map<std::string, int> failures_;
    std::optional<std::size_t> shortWrite_;
    int nextInode_ = 1;
    int nextFd_ = 3;
    int temporaryCount_ = 0;
    std::optional<int> callsUntilCut_;
    bool poweredOff_ = false;
    bool refuseNewFiles_ = false;
    bool openedForUpdate_ = false;
};

}  // namespace dmg::test
