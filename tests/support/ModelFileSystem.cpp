/*
 * Keeps two views of one in-memory disk: names_ and each inode's data are what calls see now,
 * while durableNames_ and durableData are what a power cut leaves. Entry changes go through
 * change(), which applies them at once and queues them in pending_ until flushFolder or
 * flushFileSystem makes them durable. flushToDisk does the same for one inode's bytes. Every
 * file-layer call first passes enter(), which runs a scripted intervention, counts down to a power
 * cut and returns a one-shot scripted error. recoveredStates() then lists what the disk could hold
 * after a cut.
 */
#include "ModelFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "data/PathParts.h"

namespace dmg::test {

namespace {

// One device number for every inode, so a file's identity in a status rests on its inode number
// alone.
constexpr dev_t kDevice = 1;

}  // namespace

// Writes to both views, so the file and its name survive any power cut without a flush; the group
// number is taken from the owner.
void ModelFileSystem::putFile(const std::string& path, const Bytes& bytes, mode_t permissions,
                              uid_t owner) {
    const int inode = newInode(permissions);
    inodes_[inode].data = bytes;
    inodes_[inode].durableData = bytes;
    inodes_[inode].owner = owner;
    inodes_[inode].group = owner;
    names_[path] = inode;
    durableNames_[path] = inode;
}

// Both maps must already hold path, or at() throws; the new name shares the inode, so writes
// through either name show in both and the link count rises by one.
void ModelFileSystem::putLink(const std::string& path, const std::string& newPath) {
    names_[newPath] = names_.at(path);
    durableNames_[newPath] = durableNames_.at(path);
}

ModelFileSystem::Files ModelFileSystem::currentFiles() const {
    Files files;
    for (const auto& [path, inode] : names_) {
        files[path] = inodes_.at(inode).data;
    }
    return files;
}

const ModelFileSystem::Bytes* ModelFileSystem::currentFile(const std::string& path) const {
    const auto found = names_.find(path);
    return found == names_.end() ? nullptr : &inodes_.at(found->second).data;
}

mode_t ModelFileSystem::currentPermissions(const std::string& path) const {
    return inodes_.at(names_.at(path)).permissions;
}

// For kept from 0 to pending_.size(), the first kept queued changes are replayed over
// durableNames_ in the order made, whatever their folder; then each subset of the named inodes
// shows data and the rest durableData. Example: one queued change and two named inodes in both
// rounds give 2 × 4 = 8 states, which may repeat where data equals durableData.
std::vector<ModelFileSystem::Files> ModelFileSystem::recoveredStates() const {
    std::vector<Files> states;
    std::map<std::string, int> names = durableNames_;
    for (std::size_t kept = 0; kept <= pending_.size(); ++kept) {
        if (kept > 0) {
            for (const auto& [path, inode] : pending_[kept - 1].names) {
                if (inode) {
                    names[path] = *inode;
                } else {
                    names.erase(path);
                }
            }
        }
        // Distinct inodes in order of first name, so two names of one inode share one bit and
        // always show the same bytes.
        std::vector<int> inodes;
        for (const auto& [path, inode] : names) {
            if (std::find(inodes.begin(), inodes.end(), inode) == inodes.end()) {
                inodes.push_back(inode);
            }
        }
        // Each file's unflushed bytes may be lost or kept, independently of the others.
        for (std::size_t choice = 0; choice < (std::size_t{1} << inodes.size()); ++choice) {
            Files files;
            for (const auto& [path, inode] : names) {
                const auto position = static_cast<std::size_t>(
                    std::find(inodes.begin(), inodes.end(), inode) - inodes.begin());
                const Inode& node = inodes_.at(inode);
                // A 1 bit at the inode's position picks data: with inodes {A, B}, choice 2 gives B
                // its written bytes and A its durable ones.
                files[path] = (choice >> position) & 1 ? node.data : node.durableData;
            }
            states.push_back(std::move(files));
        }
    }
    return states;
}

// names_.at throws where path has no current name; tryLock spends the count through any descriptor
// of the inode.
void ModelFileSystem::holdLockElsewhere(const std::string& path, int attempts) {
    inodes_.at(names_.at(path)).lockAttemptsRefused = attempts;
}

// With the power off nothing runs, not even an intervention; otherwise the intervention runs
// before the countdown, so even on the call that cuts the power, and a failure is spent only by a
// call past the cut.
int ModelFileSystem::enter(FileCall call) {
    if (poweredOff_) {
        return EIO;
    }
    if (const auto intervention = interventions_.find(call); intervention != interventions_.end()) {
        // Moved out and erased before it runs, so the file calls it makes do not run it again, and
        // it may script a new intervention for the same call.
        const std::function<void()> change = std::move(intervention->second);
        interventions_.erase(intervention);
        change();
    }
    // With cutPowerAfter(2) the first two calls go on (2 to 1, 1 to 0); the third finds 0,
    // switches the power off and fails.
    if (callsUntilCut_) {
        if (*callsUntilCut_ == 0) {
            poweredOff_ = true;
            return EIO;
        }
        --*callsUntilCut_;
    }
    const auto failure = failures_.find(call);
    if (failure == failures_.end()) {
        return 0;
    }
    const int error = failure->second;
    failures_.erase(failure);
    return error;
}

// Names change at once for every later call; the queued copy reaches the durable names only
// through a folder flush, a file system flush or a replayed prefix in recovery.
void ModelFileSystem::change(EntryChange entries) {
    for (const auto& [path, inode] : entries.names) {
        if (inode) {
            names_[path] = *inode;
        } else {
            names_.erase(path);
        }
    }
    pending_.push_back(std::move(entries));
}

ModelFileSystem::Inode* ModelFileSystem::inodeOf(int fd) {
    const auto found = descriptors_.find(fd);
    return found == descriptors_.end() ? nullptr : &inodes_.at(found->second.inode);
}

// Numbers start at 1 and are never reused; inodes stay in inodes_ even when no name points to
// them.
int ModelFileSystem::newInode(mode_t permissions) {
    const int inode = nextInode_++;
    inodes_[inode].permissions = permissions;
    return inode;
}

// A folder of "/" gives "/name" rather than "//name", and "/tmp" with "a" gives "/tmp/a"; a file's
// descriptor is no folder and gives nullopt.
std::optional<std::string> ModelFileSystem::pathIn(int folder, const std::string& name) const {
    if (folder == AT_FDCWD) {
        return name;  // a whole path
    }
    const auto found = folders_.find(folder);
    if (found == folders_.end()) {
        return std::nullopt;
    }
    return (found->second == "/" ? "" : found->second) + "/" + name;
}

// The link count is the number of current names of the inode, not durable ones, and the size is
// that of the unflushed data.
FileStatus ModelFileSystem::statusOfInode(int inode) const {
    const auto links = std::count_if(names_.begin(), names_.end(),
                                     [&](const auto& name) { return name.second == inode; });
    const Inode& node = inodes_.at(inode);
    return {static_cast<mode_t>(S_IFREG | node.permissions),
            static_cast<nlink_t>(links),
            node.owner,
            node.group,
            static_cast<off_t>(node.data.size()),
            {kDevice, static_cast<ino_t>(inode)},
            0};
}

// The limit covers file and folder descriptors together; mostOpen_ keeps the high mark including
// the one handed out now.
int ModelFileSystem::nextDescriptor() {
    if (descriptorLimit_ && openDescriptors() >= *descriptorLimit_) {
        return -1;
    }
    mostOpen_ = std::max(mostOpen_, openDescriptors() + 1);
    return nextFd_++;
}

// Goes around enter(), so it neither counts toward a power cut nor spends a scripted failure or
// intervention.
bool ModelFileSystem::isExistingFile(const std::string& path) {
    return !poweredOff_ && names_.contains(path);
}

FileResult ModelFileSystem::openForReading(const std::string& path) {
    if (const int error = enter(FileCall::OpenForReading)) {
        return {0, error};
    }
    const auto found = names_.find(path);
    if (found == names_.end()) {
        return {0, ENOENT};
    }
    const int fd = nextDescriptor();
    if (fd < 0) {
        return {0, EMFILE};
    }
    descriptors_[fd] = {found->second, 0};
    return {fd, 0};
}

// Reads from the descriptor's offset and advances it: with 10 bytes, offset 8 and a buffer of 5,
// two bytes are copied and the offset becomes 10.
FileResult ModelFileSystem::read(int fd, std::span<std::uint8_t> buffer) {
    if (const int error = enter(FileCall::Read)) {
        return {0, error};
    }
    const auto found = descriptors_.find(fd);
    if (found == descriptors_.end()) {
        return {0, EBADF};
    }
    const Bytes& data = inodes_.at(found->second.inode).data;
    const std::size_t start = std::min(found->second.offset, data.size());
    const std::size_t count = std::min(buffer.size(), data.size() - start);
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(start), count, buffer.begin());
    found->second.offset = start + count;
    return {static_cast<std::int64_t>(count), 0};
}

int ModelFileSystem::close(int fd) {
    // The descriptor is gone whatever close says, also with the power off.
    const bool known = descriptors_.erase(fd) + folders_.erase(fd) == 1;
    if (const int error = enter(FileCall::Close)) {
        return error;
    }
    return known ? 0 : EBADF;
}

FileStatus ModelFileSystem::status(const std::string& path) {
    if (const int error = enter(FileCall::PathStatus)) {
        return {.error = error};
    }
    const auto found = names_.find(path);
    return found == names_.end() ? FileStatus{.error = ENOENT} : statusOfInode(found->second);
}

FileStatus ModelFileSystem::statusOf(int fd) {
    if (const int error = enter(FileCall::StatusOf)) {
        return {.error = error};
    }
    const auto found = descriptors_.find(fd);
    return found == descriptors_.end() ? FileStatus{.error = EBADF}
                                       : statusOfInode(found->second.inode);
}

// The model has no links, so the path comes back as passed.
PathResult ModelFileSystem::resolveLinks(const std::string& path) {
    if (const int error = enter(FileCall::ResolveLinks)) {
        return {{}, error};
    }
    return {path, 0};
}

FileResult ModelFileSystem::openFolder(const std::string& path) {
    if (const int error = enter(FileCall::OpenFolder)) {
        return {0, error};
    }
    const int fd = nextDescriptor();
    if (fd < 0) {
        return {0, EMFILE};
    }
    folders_[fd] = path;
    return {fd, 0};
}

FileStatus ModelFileSystem::statusAt(int folder, const std::string& name) {
    if (const int error = enter(FileCall::Status)) {
        return {.error = error};
    }
    const std::optional<std::string> path = pathIn(folder, name);
    if (!path) {
        return {.error = EBADF};
    }
    const auto found = names_.find(*path);
    return found == names_.end() ? FileStatus{.error = ENOENT} : statusOfInode(found->second);
}

int ModelFileSystem::checkWritableAt(int folder, const std::string& name) {
    if (const int error = enter(FileCall::CheckWritable)) {
        return error;
    }
    return pathIn(folder, name) ? 0 : EBADF;
}

mode_t ModelFileSystem::newFilePermissions() {
    return 0644;
}

CreatedFile ModelFileSystem::createTemporaryAt(int folder, const std::string& prefix,
                                               mode_t permissions) {
    if (const int error = enter(FileCall::CreateTemporary)) {
        return {-1, {}, error};
    }
    if (refuseNewFiles_) {
        return {-1, {}, EACCES};
    }
    // The counter advances before the folder and descriptor checks, so a failed call still uses up
    // a name: the first is prefix followed by 100000, the next 100001.
    std::string name = prefix + std::to_string(100000 + temporaryCount_++);
    const std::optional<std::string> path = pathIn(folder, name);
    if (!path) {
        return {-1, {}, EBADF};
    }
    const int fd = nextDescriptor();
    if (fd < 0) {
        return {-1, {}, EMFILE};
    }
    // The inode starts empty in both views, so after a cut before flushToDisk its name, if kept,
    // shows empty bytes.
    const int inode = newInode(permissions);
    // Queued under folderOf of the full path, which flushFolder must match with the folder
    // descriptor's path string.
    change({folderOf(*path), {{*path, inode}}});
    descriptors_[fd] = {inode, 0};
    return {fd, std::move(name), 0};
}

FileResult ModelFileSystem::writeAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
    if (const int error = enter(FileCall::Write)) {
        return {0, error};
    }
    Inode* inode = inodeOf(fd);
    if (inode == nullptr) {
        return {0, EBADF};
    }
    // Sticky: any write through a descriptor from openForUpdateAt marks the run as having written
    // in place.
    wroteInPlace_ = wroteInPlace_ || descriptors_.at(fd).forUpdate;
    // Spent by the first write that gets this far: after shortenNextWrite(3), a write of 10 bytes
    // writes and reports 3.
    const std::size_t count = std::min(bytes.size(), shortWrite_.value_or(bytes.size()));
    shortWrite_.reset();
    const auto start = static_cast<std::size_t>(offset);
    // Writing past the end grows the data with zero bytes: 4 bytes, offset 6 and a write of 2 give
    // 8 bytes, of which 4 and 5 are zero.
    if (inode->data.size() < start + count) {
        inode->data.resize(start + count);
    }
    std::copy_n(bytes.begin(), count, inode->data.begin() + static_cast<std::ptrdiff_t>(start));
    return {static_cast<std::int64_t>(count), 0};
}

int ModelFileSystem::truncate(int fd, off_t length) {
    if (const int error = enter(FileCall::Truncate)) {
        return error;
    }
    Inode* inode = inodeOf(fd);
    if (inode == nullptr) {
        return EBADF;
    }
    // Only the current data changes; the durable bytes keep their length until flushToDisk.
    inode->data.resize(static_cast<std::size_t>(length));
    return 0;
}

int ModelFileSystem::flushToDisk(int fd) {
    if (const int error = enter(FileCall::FlushToDisk)) {
        return error;
    }
    Inode* inode = inodeOf(fd);
    if (inode == nullptr) {
        return EBADF;
    }
    // Only the bytes become durable; the file's name still waits for a folder flush.
    inode->durableData = inode->data;
    return 0;
}

int ModelFileSystem::setOwner(int fd, uid_t owner, gid_t group) {
    if (const int error = enter(FileCall::SetOwner)) {
        return error;
    }
    Inode* inode = inodeOf(fd);
    if (inode == nullptr) {
        return EBADF;
    }
    // The program is no administrator: it may not give a file away.
    if (owner != kProgramsOwner || group != kProgramsOwner) {
        return EPERM;
    }
    inode->owner = owner;
    inode->group = group;
    return 0;
}

int ModelFileSystem::setPermissions(int fd, mode_t permissions) {
    if (const int error = enter(FileCall::SetPermissions)) {
        return error;
    }
    Inode* inode = inodeOf(fd);
    if (inode == nullptr) {
        return EBADF;
    }
    inode->permissions = permissions;
    return 0;
}

int ModelFileSystem::renameAt(int folder, const std::string& from, const std::string& to) {
    if (const int error = enter(FileCall::Rename)) {
        return error;
    }
    const std::optional<std::string> fromPath = pathIn(folder, from);
    const std::optional<std::string> toPath = pathIn(folder, to);
    if (!fromPath || !toPath) {
        return EBADF;
    }
    const auto found = names_.find(*fromPath);
    if (found == names_.end()) {
        return ENOENT;
    }
    // One queued change holds both names, so recovery keeps the rename whole or not at all. With
    // from equal to to, the map keeps its first entry and the name stays.
    change({folderOf(*toPath), {{*toPath, found->second}, {*fromPath, std::nullopt}}});
    return 0;
}

int ModelFileSystem::removeAt(int folder, const std::string& name) {
    if (const int error = enter(FileCall::Remove)) {
        return error;
    }
    const std::optional<std::string> path = pathIn(folder, name);
    if (!path) {
        return EBADF;
    }
    if (!names_.contains(*path)) {
        return ENOENT;
    }
    change({folderOf(*path), {{*path, std::nullopt}}});
    return 0;
}

// Only queued changes whose folder string equals this descriptor's path become durable; the others
// stay queued in their order.
int ModelFileSystem::flushFolder(int folder) {
    if (const int error = enter(FileCall::FlushFolder)) {
        return error;
    }
    const auto found = folders_.find(folder);
    if (found == folders_.end()) {
        return EBADF;
    }
    std::vector<EntryChange> stillPending;
    for (EntryChange& entries : pending_) {
        if (entries.folder != found->second) {
            stillPending.push_back(std::move(entries));
            continue;
        }
        for (const auto& [path, inode] : entries.names) {
            if (inode) {
                durableNames_[path] = *inode;
            } else {
                durableNames_.erase(path);
            }
        }
    }
    pending_ = std::move(stillPending);
    return 0;
}

int ModelFileSystem::flushFileSystem(int folder) {
    if (const int error = enter(FileCall::FlushFileSystem)) {
        return error;
    }
    // The descriptor only has to be an open folder; which one does not matter.
    if (!folders_.contains(folder)) {
        return EBADF;
    }
    // One file system holds every path: all that was written becomes durable.
    for (auto& [number, inode] : inodes_) {
        inode.durableData = inode.data;
    }
    durableNames_ = names_;
    pending_.clear();
    return 0;
}

UpdatedFile ModelFileSystem::openForUpdateAt(int folder, const std::string& name) {
    if (const int error = enter(FileCall::OpenForUpdate)) {
        return {.error = error};
    }
    return openExisting(folder, name, true);
}

UpdatedFile ModelFileSystem::openForLockingAt(int folder, const std::string& name) {
    if (const int error = enter(FileCall::OpenForLocking)) {
        return {.error = error};
    }
    return openExisting(folder, name, false);
}

// Descriptors start at offset 0; only those from openForUpdateAt mark later writes as in place.
UpdatedFile ModelFileSystem::openExisting(int folder, const std::string& name, bool forUpdate) {
    const std::optional<std::string> path = pathIn(folder, name);
    if (!path) {
        return {.error = EBADF};
    }
    const auto found = names_.find(*path);
    if (found == names_.end()) {
        return {.error = ENOENT};
    }
    const int fd = nextDescriptor();
    if (fd < 0) {
        return {.error = EMFILE};
    }
    descriptors_[fd] = {found->second, 0, forUpdate};
    return {fd, true, 0};
}

// Refuses while the inode's count lasts and succeeds afterwards; no lock is recorded, so several
// descriptors may succeed at once.
int ModelFileSystem::tryLock(int fd) {
    if (const int error = enter(FileCall::TryLock)) {
        return error;
    }
    Inode* inode = inodeOf(fd);
    if (inode == nullptr) {
        return EBADF;
    }
    if (inode->lockAttemptsRefused > 0) {
        --inode->lockAttemptsRefused;
        return EWOULDBLOCK;
    }
    return 0;
}

// Unlimited gives the largest size_t; a limit at or below the open count gives 0 rather than
// wrapping.
std::size_t ModelFileSystem::descriptorsLeft() {
    if (!descriptorLimit_) {
        return std::numeric_limits<std::size_t>::max();
    }
    return *descriptorLimit_ > openDescriptors() ? *descriptorLimit_ - openDescriptors() : 0;
}

}  // namespace dmg::test
