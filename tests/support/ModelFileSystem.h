#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/FileSystem.h"
#include "tests/support/FileCall.h"

namespace dmg::test {

// A file system in memory that keeps what is durable apart from what is only written: a file's
// bytes survive a power cut once the file was flushed, a folder's entries (a new file, a rename,
// a removal) once the folder was flushed. What was not flushed may each be lost, and a folder's
// unflushed changes are lost from some point on, in the order they were made. Paths are plain
// strings (with AT_FDCWD for the folder, a name is a whole path); every folder exists, and there
// are no links. The program runs as owner 1000, group 1000; every file is its own unless put
// there otherwise.
class ModelFileSystem : public FileSystem {
  public:
    using Bytes = std::vector<std::uint8_t>;
    using Files = std::map<std::string, Bytes>;

    static constexpr uid_t kProgramsOwner = 1000;

    // A durable file, as if it had been there for long.
    void putFile(const std::string& path, const Bytes& bytes, mode_t permissions = 0644,
                 uid_t owner = kProgramsOwner);
    // A second durable name for the file at path.
    void putLink(const std::string& path, const std::string& newPath);
    // The files as a program sees them now.
    Files currentFiles() const;
    // The bytes of the file at path as a program sees them now; null when there is none.
    const Bytes* currentFile(const std::string& path) const;
    mode_t currentPermissions(const std::string& path) const;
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
    // The next call of this kind fails with error.
    void failNext(FileCall call, int error) { failures_[call] = error; }
    // Another program holds the lock of the file at path for the next attempts to take it.
    void holdLockElsewhere(const std::string& path, int attempts);
    // Runs change once, when the next call of this kind begins: another program's doing.
    void beforeNext(FileCall call, std::function<void()> change) {
        interventions_[call] = std::move(change);
    }
    // The process may hold at most this many descriptors; more fail with EMFILE.
    void limitDescriptors(std::size_t count) { descriptorLimit_ = count; }
    std::size_t openDescriptors() const { return descriptors_.size() + folders_.size(); }
    std::size_t mostDescriptorsOpen() const { return mostOpen_; }
    // A file was written over in place.
    bool wroteInPlace() const { return wroteInPlace_; }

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
    struct Inode {
        Bytes data;
        Bytes durableData;
        mode_t permissions = 0644;
        uid_t owner = kProgramsOwner;
        gid_t group = kProgramsOwner;
        int lockAttemptsRefused = 0;  // another program's lock holds for so many attempts
    };
    struct Descriptor {
        int inode;
        std::size_t offset = 0;
        bool forUpdate = false;
    };
    // Changes to folder entries made together (a rename sets one name and drops another).
    struct EntryChange {
        std::string folder;
        std::map<std::string, std::optional<int>> names;
    };

    // 0 to go on; otherwise the errno this call fails with.
    int enter(FileCall call);
    void change(EntryChange entries);
    Inode* inodeOf(int fd);
    int newInode(mode_t permissions);
    // The path of name in the folder of that descriptor; nullopt for no folder's descriptor.
    std::optional<std::string> pathIn(int folder, const std::string& name) const;
    FileStatus statusOfInode(int inode) const;
    UpdatedFile openExisting(int folder, const std::string& name, bool forUpdate);
    // A new descriptor number, or -1 where the limit is reached.
    int nextDescriptor();

    std::map<int, Inode> inodes_;
    std::map<std::string, int> names_;         // as programs see them
    std::map<std::string, int> durableNames_;  // as the disk has them
    std::vector<EntryChange> pending_;         // made since the folder was last flushed
    std::map<int, Descriptor> descriptors_;
    std::map<int, std::string> folders_;  // descriptors of folders
    std::map<FileCall, int> failures_;
    std::map<FileCall, std::function<void()>> interventions_;
    std::optional<std::size_t> shortWrite_;
    std::optional<std::size_t> descriptorLimit_;
    std::size_t mostOpen_ = 0;
    int nextInode_ = 1;
    // Far above any real descriptor, so that none is ever taken for one.
    int nextFd_ = 1 << 30;
    int temporaryCount_ = 0;
    std::optional<int> callsUntilCut_;
    bool poweredOff_ = false;
    bool refuseNewFiles_ = false;
    bool wroteInPlace_ = false;
};

}  // namespace dmg::test
