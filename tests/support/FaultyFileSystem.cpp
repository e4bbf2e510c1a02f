#include "tests/support/FaultyFileSystem.h"

#include <algorithm>
#include <cerrno>

#include "data/PosixFileSystem.h"

namespace dmg::test {

namespace {

FileSystem& real() {
    return posixFileSystem();
}

}  // namespace

std::optional<int> FaultyFileSystem::takeFailure(Step step) {
    const auto found = failures_.find(step);
    if (found == failures_.end()) {
        return std::nullopt;
    }
    const int error = found->second;
    failures_.erase(found);
    return error;
}

FileResult FaultyFileSystem::track(FileResult opened) {
    if (opened.error == 0) {
        open_.insert(static_cast<int>(opened.value));
    }
    return opened;
}

bool FaultyFileSystem::isExistingFile(const std::string& path) {
    return real().isExistingFile(path);
}

FileResult FaultyFileSystem::openForReading(const std::string& path) {
    if (const auto error = takeFailure(Step::OpenForReading)) {
        return {0, *error};
    }
    return track(real().openForReading(path));
}

FileResult FaultyFileSystem::read(int fd, std::span<std::uint8_t> buffer) {
    if (const auto error = takeFailure(Step::Read)) {
        return {0, *error};
    }
    if (readChunk_) {
        if (interruptNextRead_) {
            interruptNextRead_ = false;
            return {0, EINTR};
        }
        interruptNextRead_ = true;
        return real().read(fd, buffer.first(std::min(buffer.size(), *readChunk_)));
    }
    return real().read(fd, buffer);
}

int FaultyFileSystem::close(int fd) {
    open_.erase(fd);
    const int error = real().close(fd);
    if (const auto injected = takeFailure(Step::Close)) {
        return *injected;
    }
    return error;
}

PathResult FaultyFileSystem::resolveLinks(const std::string& path) {
    if (const auto error = takeFailure(Step::ResolveLinks)) {
        return {{}, *error};
    }
    return real().resolveLinks(path);
}

FileStatus FaultyFileSystem::status(const std::string& path) {
    if (const auto error = takeFailure(Step::Status)) {
        return {.error = *error};
    }
    return real().status(path);
}

int FaultyFileSystem::checkWritable(const std::string& path) {
    if (const auto error = takeFailure(Step::CheckWritable)) {
        return *error;
    }
    return real().checkWritable(path);
}

mode_t FaultyFileSystem::newFilePermissions() {
    return real().newFilePermissions();
}

CreatedFile FaultyFileSystem::createTemporary(const std::string& folder,
                                              const std::string& prefix) {
    if (const auto error = takeFailure(Step::CreateTemporary)) {
        return {-1, {}, *error};
    }
    CreatedFile created = real().createTemporary(folder, prefix);
    if (created.error == 0) {
        open_.insert(created.fd);
    }
    return created;
}

FileResult FaultyFileSystem::writeAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
    if (const auto error = takeFailure(Step::Write)) {
        return {0, *error};
    }
    if (shortWrite_) {
        const std::size_t count = std::min(bytes.size(), *shortWrite_);
        shortWrite_.reset();
        return real().writeAt(fd, bytes.first(count), offset);
    }
    return real().writeAt(fd, bytes, offset);
}

FileResult FaultyFileSystem::sizeOf(int fd) {
    if (const auto error = takeFailure(Step::SizeOf)) {
        return {0, *error};
    }
    return real().sizeOf(fd);
}

int FaultyFileSystem::truncate(int fd, off_t length) {
    if (const auto error = takeFailure(Step::Truncate)) {
        return *error;
    }
    return real().truncate(fd, length);
}

int FaultyFileSystem::flushToDisk(int fd) {
    if (const auto error = takeFailure(Step::FlushToDisk)) {
        return *error;
    }
    return real().flushToDisk(fd);
}

int FaultyFileSystem::setOwner(int fd, uid_t owner, gid_t group) {
    if (const auto error = takeFailure(Step::SetOwner)) {
        return *error;
    }
    return real().setOwner(fd, owner, group);
}

int FaultyFileSystem::setPermissions(int fd, mode_t permissions) {
    if (const auto error = takeFailure(Step::SetPermissions)) {
        return *error;
    }
    return real().setPermissions(fd, permissions);
}

int FaultyFileSystem::rename(const std::string& from, const std::string& to) {
    if (const auto error = takeFailure(Step::Rename)) {
        return *error;
    }
    return real().rename(from, to);
}

int FaultyFileSystem::flushFolder(const std::string& folder) {
    if (const auto error = takeFailure(Step::FlushFolder)) {
        return *error;
    }
    return real().flushFolder(folder);
}

int FaultyFileSystem::flushFileSystem(const std::string& folder) {
    if (const auto error = takeFailure(Step::FlushFileSystem)) {
        return *error;
    }
    return real().flushFileSystem(folder);
}

int FaultyFileSystem::remove(const std::string& path) {
    if (const auto error = takeFailure(Step::Remove)) {
        return *error;
    }
    return real().remove(path);
}

UpdatedFile FaultyFileSystem::openForUpdate(const std::string& path) {
    if (const auto error = takeFailure(Step::OpenForUpdate)) {
        return {.error = *error};
    }
    const UpdatedFile opened = real().openForUpdate(path);
    if (opened.error == 0) {
        open_.insert(opened.fd);
    }
    return opened;
}

}  // namespace dmg::test
