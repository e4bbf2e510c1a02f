/*
 * Wraps the process-wide POSIX file system and forwards each call to it, so tests can make chosen
 * steps fail on real files. A test can queue one error per step, cut the next write short, or
 * split reads into chunks with an EINTR between them. Each queued error is taken by the next call
 * of its step and then removed, so later calls go through. Descriptors that really opened are kept
 * in open_ and dropped on close, so a test can see which are still open.
 */
#include "FaultyFileSystem.h"

#include <algorithm>
#include <cerrno>

#include "data/PosixFileSystem.h"

namespace dmg::test {

namespace {

// Every call that is not made to fail is passed to the process-wide POSIX file system.
FileSystem& real() {
    return posixFileSystem();
}

}  // namespace

// Each queued error serves one call: the first call of its step takes it and erases it, so a retry
// or a later call of that step reaches the real system.
std::optional<int> FaultyFileSystem::takeFailure(Step step) {
    const auto found = failures_.find(step);
    if (found == failures_.end()) {
        return std::nullopt;
    }
    const int error = found->second;
    failures_.erase(found);
    return error;
}

// Only descriptors that really opened are recorded, so open_ holds just the ones that must later
// be closed.
FileResult FaultyFileSystem::track(FileResult opened) {
    if (opened.error == 0) {
        open_.insert(static_cast<int>(opened.value));
    }
    return opened;
}

// Existence checks have no injected failure and always go to the real system.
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
    // With readChunk_ set, calls alternate between a real read of at most readChunk_ bytes and an
    // EINTR with nothing read. The reader must therefore retry on EINTR and keep reading after
    // short counts.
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

// The descriptor leaves open_ and is really closed before any injected error is returned, so an
// injected Close failure reports an error for a descriptor that is already released.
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

ModeResult FaultyFileSystem::status(const std::string& path) {
    if (const auto error = takeFailure(Step::Status)) {
        return {0, *error};
    }
    return real().status(path);
}

int FaultyFileSystem::checkWritable(const std::string& path) {
    if (const auto error = takeFailure(Step::CheckWritable)) {
        return *error;
    }
    return real().checkWritable(path);
}

CreatedFile FaultyFileSystem::createTemporary(const std::string& folder,
                                              const std::string& prefix) {
    // An injected failure returns descriptor -1 with no name, and nothing is added to open_.
    if (const auto error = takeFailure(Step::CreateTemporary)) {
        return {-1, {}, *error};
    }
    CreatedFile created = real().createTemporary(folder, prefix);
    if (created.error == 0) {
        open_.insert(created.fd);
    }
    return created;
}

FileResult FaultyFileSystem::write(int fd, std::span<const std::uint8_t> bytes) {
    if (const auto error = takeFailure(Step::Write)) {
        return {0, *error};
    }
    // The short write applies to the next write only: it passes at most shortWrite_ bytes and is
    // then cleared.
    if (shortWrite_) {
        const std::size_t count = std::min(bytes.size(), *shortWrite_);
        shortWrite_.reset();
        return real().write(fd, bytes.first(count));
    }
    return real().write(fd, bytes);
}

int FaultyFileSystem::flushToDisk(int fd) {
    if (const auto error = takeFailure(Step::FlushToDisk)) {
        return *error;
    }
    return real().flushToDisk(fd);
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

int FaultyFileSystem::remove(const std::string& path) {
    if (const auto error = takeFailure(Step::Remove)) {
        return *error;
    }
    return real().remove(path);
}

FileResult FaultyFileSystem::openInPlace(const std::string& path) {
    if (const auto error = takeFailure(Step::OpenInPlace)) {
        return {0, *error};
    }
    return track(real().openInPlace(path));
}

}  // namespace dmg::test
