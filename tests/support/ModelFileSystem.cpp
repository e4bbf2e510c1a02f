#include "ModelFileSystem.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "data/PathParts.h"

namespace dmg::test {

void ModelFileSystem::putFile(const std::string& path, const Bytes& bytes, mode_t permissions) {
    const int inode = newInode(permissions);
    inodes_[inode].data = bytes;
    inodes_[inode].durableData = bytes;
    names_[path] = inode;
    durableNames_[path] = inode;
}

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
                files[path] = (choice >> position) & 1 ? node.data : node.durableData;
            }
            states.push_back(std::move(files));
        }
    }
    return states;
}

int ModelFileSystem::enter(const std::string& call) {
    if (poweredOff_) {
        return EIO;
    }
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

int ModelFileSystem::newInode(mode_t permissions) {
    const int inode = nextInode_++;
    inodes_[inode].permissions = permissions;
    return inode;
}

bool ModelFileSystem::isExistingFile(const std::string& path) {
    return !poweredOff_ && names_.contains(path);
}

FileResult ModelFileSystem::openForReading(const std::string& path) {
    if (const int error = enter("openForReading")) {
        return {0, error};
    }
    const auto found = names_.find(path);
    if (found == names_.end()) {
        return {0, ENOENT};
    }
    const int fd = nextFd_++;
    descriptors_[fd] = {found->second, 0};
    return {fd, 0};
}

FileResult ModelFileSystem::read(int fd, std::span<std::uint8_t> buffer) {
    if (const int error = enter("read")) {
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
    const bool known = descriptors_.erase(fd) == 1;
    if (const int error = enter("close")) {
        return error;
    }
    return known ? 0 : EBADF;
}

PathResult ModelFileSystem::resolveLinks(const std::string& path) {
    if (const int error = enter("resolveLinks")) {
        return {{}, error};
    }
    return {path, 0};
}

FileStatus ModelFileSystem::status(const std::string& path) {
    if (const int error = enter("status")) {
        return {.error = error};
    }
    const auto found = names_.find(path);
    if (found == names_.end()) {
        return {.error = ENOENT};
    }
    const auto links = std::count_if(names_.begin(), names_.end(), [&](const auto& name) {
        return name.second == found->second;
    });
    return {static_cast<mode_t>(S_IFREG | inodes_.at(found->second).permissions),
            static_cast<nlink_t>(links), 0, 0,
            static_cast<off_t>(inodes_.at(found->second).data.size()), 0};
}

int ModelFileSystem::checkWritable(const std::string&) {
    return enter("checkWritable");
}

mode_t ModelFileSystem::newFilePermissions() {
    return 0644;
}

CreatedFile ModelFileSystem::createTemporary(const std::string& folder, const std::string& prefix) {
    if (const int error = enter("createTemporary")) {
        return {-1, {}, error};
    }
    if (refuseNewFiles_) {
        return {-1, {}, EACCES};
    }
    std::string path = folder + "/" + prefix + std::to_string(100000 + temporaryCount_++);
    const int inode = newInode(0600);
    change({folder, {{path, inode}}});
    const int fd = nextFd_++;
    descriptors_[fd] = {inode, 0};
    return {fd, std::move(path), 0};
}

FileResult ModelFileSystem::writeAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
    if (const int error = enter("writeAt")) {
        return {0, error};
    }
    Inode* inode = inodeOf(fd);
    if (inode == nullptr) {
        return {0, EBADF};
    }
    const std::size_t count = std::min(bytes.size(), shortWrite_.value_or(bytes.size()));
    shortWrite_.reset();
    const auto start = static_cast<std::size_t>(offset);
    if (inode->data.size() < start + count) {
        inode->data.resize(start + count);
    }
    std::copy_n(bytes.begin(), count, inode->data.begin() + static_cast<std::ptrdiff_t>(start));
    return {static_cast<std::int64_t>(count), 0};
}

FileResult ModelFileSystem::sizeOf(int fd) {
    if (const int error = enter("sizeOf")) {
        return {0, error};
    }
    Inode* inode = inodeOf(fd);
    return inode == nullptr ? FileResult{0, EBADF}
                            : FileResult{static_cast<std::int64_t>(inode->data.size()), 0};
}

int ModelFileSystem::truncate(int fd, off_t length) {
    if (const int error = enter("truncate")) {
        return error;
    }
    Inode* inode = inodeOf(fd);
    if (inode == nullptr) {
        return EBADF;
    }
    inode->data.resize(static_cast<std::size_t>(length));
    return 0;
}

int ModelFileSystem::flushToDisk(int fd) {
    if (const int error = enter("flushToDisk")) {
        return error;
    }
    Inode* inode = inodeOf(fd);
    if (inode == nullptr) {
        return EBADF;
    }
    inode->durableData = inode->data;
    return 0;
}

int ModelFileSystem::setOwner(int fd, uid_t, gid_t) {
    if (const int error = enter("setOwner")) {
        return error;
    }
    return inodeOf(fd) == nullptr ? EBADF : 0;
}

int ModelFileSystem::setPermissions(int fd, mode_t permissions) {
    if (const int error = enter("setPermissions")) {
        return error;
    }
    Inode* inode = inodeOf(fd);
    if (inode == nullptr) {
        return EBADF;
    }
    inode->permissions = permissions;
    return 0;
}

int ModelFileSystem::rename(const std::string& from, const std::string& to) {
    if (const int error = enter("rename")) {
        return error;
    }
    const auto found = names_.find(from);
    if (found == names_.end()) {
        return ENOENT;
    }
    change({folderOf(to), {{to, found->second}, {from, std::nullopt}}});
    return 0;
}

int ModelFileSystem::flushFolder(const std::string& folder) {
    if (const int error = enter("flushFolder")) {
        return error;
    }
    std::vector<EntryChange> stillPending;
    for (EntryChange& entries : pending_) {
        if (entries.folder != folder) {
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

int ModelFileSystem::flushFileSystem(const std::string&) {
    if (const int error = enter("flushFileSystem")) {
        return error;
    }
    // One file system holds every path: all that was written becomes durable.
    for (auto& [number, inode] : inodes_) {
        inode.durableData = inode.data;
    }
    durableNames_ = names_;
    pending_.clear();
    return 0;
}

int ModelFileSystem::remove(const std::string& path) {
    if (const int error = enter("remove")) {
        return error;
    }
    if (!names_.contains(path)) {
        return ENOENT;
    }
    change({folderOf(path), {{path, std::nullopt}}});
    return 0;
}

UpdatedFile ModelFileSystem::openForUpdate(const std::string& path) {
    if (const int error = enter("openForUpdate")) {
        return {.error = error};
    }
    openedForUpdate_ = true;
    UpdatedFile opened{.readable = true};
    const auto found = names_.find(path);
    if (found == names_.end()) {
        return {.error = ENOENT};
    }
    opened.fd = nextFd_++;
    descriptors_[opened.fd] = {found->second, 0};
    return opened;
}

}  // namespace dmg::test
