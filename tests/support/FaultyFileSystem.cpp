/*
 * Wraps the POSIX file layer so that tests can make chosen calls fail. Each faultable override
 * first asks takeFailure for a pending errno of its call kind and, if there is one, returns it
 * without touching the real layer; otherwise it forwards to posixFileSystem. Successful opens
 * record their descriptor in a set and close removes it, so a test can count descriptors left
 * open. Reads can also be split into small chunks with an EINTR before each, and the first write
 * can be cut short. Failures are set up with failAt before the code under test runs, and the first
 * calls of that kind use them up.
 */
#include "tests/support/FaultyFileSystem.h"

#include <algorithm>
#include <cerrno>

#include "data/PosixFileSystem.h"

namespace dmg::test {

namespace {

// Every forwarded call goes to the one POSIX layer returned here.
FileSystem& real() {
    return posixFileSystem();
}

}  // namespace

// Each hit spends one of the failure's times, and the entry is erased at zero; failAt(Read, EIO,
// 2) fails the next two reads and lets the third through.
std::optional<int> FaultyFileSystem::takeFailure(FileCall call) {
    const auto found = failures_.find(call);
    if (found == failures_.end()) {
        return std::nullopt;
    }
    const int error = found->second.error;
    if (--found->second.times == 0) {
        failures_.erase(found);
    }
    return error;
}

// Negative values come from failed opens or the -1 of an injected createTemporaryAt failure, and
// are not counted.
void FaultyFileSystem::track(int fd) {
    if (fd >= 0) {
        open_.insert(fd);
    }
}

bool FaultyFileSystem::isExistingFile(const std::string& path) {
    return real().isExistingFile(path);
}

FileResult FaultyFileSystem::openForReading(const std::string& path) {
    // An injected failure returns before the real open, so there is no descriptor to track.
    if (const auto error = takeFailure(FileCall::OpenForReading)) {
        return {0, *error};
    }
    const FileResult opened = real().openForReading(path);
    // Only a successful open's value is a descriptor; otherwise -1 keeps it out of the set.
    track(opened.error == 0 ? static_cast<int>(opened.value) : -1);
    return opened;
}

FileResult FaultyFileSystem::read(int fd, std::span<std::uint8_t> buffer) {
    if (const auto error = takeFailure(FileCall::Read)) {
        return {0, *error};
    }
    // Reads alternate while chunking is on: interruptNextRead_ starts true, so with chunk 4 the
    // calls return EINTR, up to 4 bytes, EINTR, up to 4 bytes, and so on, and nothing is moved on
    // the interrupted ones.
    if (readChunk_) {
        if (interruptNextRead_) {
            interruptNextRead_ = false;
            return {0, EINTR};
        }
        interruptNextRead_ = true;
        // std::min keeps first() within the caller's buffer when it is smaller than the chunk.
        return real().read(fd, buffer.first(std::min(buffer.size(), *readChunk_)));
    }
    return real().read(fd, buffer);
}

// The descriptor leaves the count and is really closed before any injected error is returned, so a
// failing close still releases it.
int FaultyFileSystem::close(int fd) {
    open_.erase(fd);
    const int error = real().close(fd);
    if (const auto injected = takeFailure(FileCall::Close)) {
        return *injected;
    }
    return error;
}

FileStatus FaultyFileSystem::status(const std::string& path) {
    if (const auto error = takeFailure(FileCall::PathStatus)) {
        // Only the error is set; the other status fields keep their defaults.
        return {.error = *error};
    }
    return real().status(path);
}

FileStatus FaultyFileSystem::statusOf(int fd) {
    if (const auto error = takeFailure(FileCall::StatusOf)) {
        return {.error = *error};
    }
    return real().statusOf(fd);
}

PathResult FaultyFileSystem::resolveLinks(const std::string& path) {
    if (const auto error = takeFailure(FileCall::ResolveLinks)) {
        return {{}, *error};
    }
    return real().resolveLinks(path);
}

FileResult FaultyFileSystem::openFolder(const std::string& path) {
    if (const auto error = takeFailure(FileCall::OpenFolder)) {
        return {0, *error};
    }
    const FileResult opened = real().openFolder(path);
    track(opened.error == 0 ? static_cast<int>(opened.value) : -1);
    return opened;
}

FileStatus FaultyFileSystem::statusAt(int folder, const std::string& name) {
    if (const auto error = takeFailure(FileCall::Status)) {
        return {.error = *error};
    }
    return real().statusAt(folder, name);
}

int FaultyFileSystem::checkWritableAt(int folder, const std::string& name) {
    if (const auto error = takeFailure(FileCall::CheckWritable)) {
        return *error;
    }
    return real().checkWritableAt(folder, name);
}

mode_t FaultyFileSystem::newFilePermissions() {
    return real().newFilePermissions();
}

CreatedFile FaultyFileSystem::createTemporaryAt(int folder, const std::string& prefix,
                                                mode_t permissions) {
    if (const auto error = takeFailure(FileCall::CreateTemporary)) {
        // The -1 descriptor matches what track ignores, so the open count is unchanged.
        return {-1, {}, *error};
    }
    CreatedFile created = real().createTemporaryAt(folder, prefix, permissions);
    track(created.fd);
    return created;
}

FileResult FaultyFileSystem::writeAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
    if (const auto error = takeFailure(FileCall::Write)) {
        return {0, *error};
    }
    // The shortening happens once: shortWrite_ is cleared before forwarding, so later writes move
    // all their bytes, and the caller sees the real, smaller count.
    if (shortWrite_) {
        const std::size_t count = std::min(bytes.size(), *shortWrite_);
        shortWrite_.reset();
        return real().writeAt(fd, bytes.first(count), offset);
    }
    return real().writeAt(fd, bytes, offset);
}

int FaultyFileSystem::truncate(int fd, off_t length) {
    if (const auto error = takeFailure(FileCall::Truncate)) {
        return *error;
    }
    return real().truncate(fd, length);
}

int FaultyFileSystem::flushToDisk(int fd) {
    if (const auto error = takeFailure(FileCall::FlushToDisk)) {
        return *error;
    }
    return real().flushToDisk(fd);
}

int FaultyFileSystem::setOwner(int fd, uid_t owner, gid_t group) {
    if (const auto error = takeFailure(FileCall::SetOwner)) {
        return *error;
    }
    return real().setOwner(fd, owner, group);
}

int FaultyFileSystem::setPermissions(int fd, mode_t permissions) {
    if (const auto error = takeFailure(FileCall::SetPermissions)) {
        return *error;
    }
    return real().setPermissions(fd, permissions);
}

int FaultyFileSystem::renameAt(int folder, const std::string& from, const std::string& to) {
    if (const auto error = takeFailure(FileCall::Rename)) {
        return *error;
    }
    return real().renameAt(folder, from, to);
}

int FaultyFileSystem::removeAt(int folder, const std::string& name) {
    if (const auto error = takeFailure(FileCall::Remove)) {
        return *error;
    }
    return real().removeAt(folder, name);
}

int FaultyFileSystem::flushFolder(int folder) {
    if (const auto error = takeFailure(FileCall::FlushFolder)) {
        return *error;
    }
    return real().flushFolder(folder);
}

int FaultyFileSystem::flushFileSystem(int folder) {
    if (const auto error = takeFailure(FileCall::FlushFileSystem)) {
        return *error;
    }
    return real().flushFileSystem(folder);
}

UpdatedFile FaultyFileSystem::openForUpdateAt(int folder, const std::string& name) {
    if (const auto error = takeFailure(FileCall::OpenForUpdate)) {
        return {.error = *error};
    }
    const UpdatedFile opened = real().openForUpdateAt(folder, name);
    // Tracked the same way as createTemporaryAt's descriptor, by its fd field.
    track(opened.fd);
    return opened;
}

UpdatedFile FaultyFileSystem::openForLockingAt(int folder, const std::string& name) {
    if (const auto error = takeFailure(FileCall::OpenForLocking)) {
        return {.error = *error};
    }
    const UpdatedFile opened = real().openForLockingAt(folder, name);
    track(opened.fd);
    return opened;
}

int FaultyFileSystem::tryLock(int fd) {
    if (const auto error = takeFailure(FileCall::TryLock)) {
        return *error;
    }
    return real().tryLock(fd);
}

// Not faultable: forwarded directly, like isExistingFile and newFilePermissions.
std::size_t FaultyFileSystem::descriptorsLeft() {
    return real().descriptorsLeft();
}

}  // namespace dmg::test
