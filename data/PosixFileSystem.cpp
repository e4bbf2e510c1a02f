#include "PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <limits>
#include <random>

#include "PathParts.h"

namespace dmg {

namespace {

constexpr int kMaxLinksFollowed = 40;  // the kernel's own limit before ELOOP
constexpr int kTemporaryNameAttempts = 100;

int errorOf(int result) {
    return result == 0 ? 0 : errno;
}

FileResult resultOf(std::int64_t value) {
    return value < 0 ? FileResult{0, errno} : FileResult{value, 0};
}

FileStatus statusFrom(int result, const struct stat& info) {
    if (result != 0) {
        return {.error = errno};
    }
    return {info.st_mode,
            info.st_nlink,
            info.st_uid,
            info.st_gid,
            info.st_size,
            {info.st_dev, info.st_ino},
            0};
}

std::string randomSuffix() {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix) {
        c = kAlphabet[pick(generator)];
    }
    return suffix;
}

// A descriptor opened with O_NONBLOCK is kept only when it is a regular file, and then blocks
// again like any other; otherwise it is closed and the errno says why.
int keepOnlyRegularFile(int fd) {
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
    } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::close(fd);
    }
    return error;
}

// The descriptors open now, counted in /proc; the listing's own descriptor is not counted.
std::size_t openDescriptors() {
    DIR* listing = ::opendir("/proc/self/fd");
    if (listing == nullptr) {
        return std::numeric_limits<std::size_t>::max();  // not even one more to list them
    }
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(listing)) {
        count += entry->d_name[0] != '.';
    }
    ::closedir(listing);
    return count - 1;
}

// Opens the regular file of that name in the folder with this access, or for writing alone where
// it may not be read that way.
UpdatedFile openRegularFileAt(int folder, const std::string& name, int access) {
    // O_NONBLOCK: a FIFO put in the file's place fails or is refused instead of hanging the save.
    constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
    UpdatedFile opened{.readable = true};
    int fd = ::openat(folder, name.c_str(), access | kFlags);
    if (fd < 0 && errno == EACCES) {
        opened.readable = false;
        fd = ::openat(folder, name.c_str(), O_WRONLY | kFlags);
    }
    if (fd < 0) {
        return {.error = errno};
    }
    if (const int error = keepOnlyRegularFile(fd); error != 0) {
        return {.error = error};
    }
    opened.fd = fd;
    return opened;
}

}  // namespace

bool PosixFileSystem::isExistingFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FileResult PosixFileSystem::openForReading(const std::string& path) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; fstat then rejects it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return {0, errno};
    }
    if (const int error = keepOnlyRegularFile(fd); error != 0) {
        return {0, error};
    }
    return {fd, 0};
}

FileResult PosixFileSystem::read(int fd, std::span<std::uint8_t> buffer) {
    return resultOf(::read(fd, buffer.data(), buffer.size()));
}

int PosixFileSystem::close(int fd) {
    return errorOf(::close(fd));
}

FileStatus PosixFileSystem::status(const std::string& path) {
    struct stat info {};
    return statusFrom(::stat(path.c_str(), &info), info);
}

FileStatus PosixFileSystem::statusOf(int fd) {
    struct stat info {};
    return statusFrom(::fstat(fd, &info), info);
}

PathResult PosixFileSystem::resolveLinks(const std::string& path) {
    std::string current = path;
    for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            // Nothing there yet: the save creates the file under this name.
            return errno == ENOENT ? PathResult{current, 0} : PathResult{{}, errno};
        }
        if (!S_ISLNK(info.st_mode)) {
            return {current, 0};
        }
        std::array<char, PATH_MAX> target{};
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) {
            // No longer a link: another program changed the name since the lstat; look again.
            if (errno == EINVAL) {
                continue;
            }
            return {{}, errno};
        }
        if (static_cast<std::size_t>(length) == target.size()) {
            return {{}, ENAMETOOLONG};
        }
        const std::string link(target.data(), static_cast<std::size_t>(length));
        current = link.starts_with('/') ? link : folderOf(current) + "/" + link;
    }
    return {{}, ELOOP};
}

FileResult PosixFileSystem::openFolder(const std::string& path) {
    return resultOf(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FileStatus PosixFileSystem::statusAt(int folder, const std::string& name) {
    struct stat info {};
    return statusFrom(::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW), info);
}

int PosixFileSystem::checkWritableAt(int folder, const std::string& name) {
    return errorOf(::faccessat(folder, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW));
}

mode_t PosixFileSystem::newFilePermissions() {
    // The umask can only be read by setting it; the process has one thread that saves.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

CreatedFile PosixFileSystem::createTemporaryAt(int folder, const std::string& prefix,
                                               mode_t permissions) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::string name = prefix + randomSuffix();
        const int fd = ::openat(folder, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, permissions);
        if (fd >= 0) {
            return {fd, std::move(name), 0};
        }
        if (errno != EEXIST) {
            return {-1, {}, errno};
        }
    }
    return {-1, {}, EEXIST};
}

FileResult PosixFileSystem::writeAt(int fd, std::span<const std::uint8_t> bytes, off_t offset) {
    return resultOf(::pwrite(fd, bytes.data(), bytes.size(), offset));
}

int PosixFileSystem::truncate(int fd, off_t length) {
    return errorOf(::ftruncate(fd, length));
}

int PosixFileSystem::flushToDisk(int fd) {
    return errorOf(::fsync(fd));
}

int PosixFileSystem::setOwner(int fd, uid_t owner, gid_t group) {
    return errorOf(::fchown(fd, owner, group));
}

int PosixFileSystem::setPermissions(int fd, mode_t permissions) {
    return errorOf(::fchmod(fd, permissions));
}

int PosixFileSystem::renameAt(int folder, const std::string& from, const std::string& to) {
    return errorOf(::renameat(folder, from.c_str(), folder, to.c_str()));
}

int PosixFileSystem::removeAt(int folder, const std::string& name) {
    return errorOf(::unlinkat(folder, name.c_str(), 0));
}

int PosixFileSystem::flushFolder(int folder) {
    const int error = errorOf(::fsync(folder));
    // A file system that cannot flush folders keeps its entries by its own rules.
    return error == EINVAL ? 0 : error;
}

int PosixFileSystem::flushFileSystem(int folder) {
    return errorOf(::syncfs(folder));
}

UpdatedFile PosixFileSystem::openForUpdateAt(int folder, const std::string& name) {
    return openRegularFileAt(folder, name, O_RDWR);
}

UpdatedFile PosixFileSystem::openForLockingAt(int folder, const std::string& name) {
    return openRegularFileAt(folder, name, O_RDONLY);
}

int PosixFileSystem::tryLock(int fd) {
    int error = 0;
    do {
        error = errorOf(::flock(fd, LOCK_EX | LOCK_NB));
    } while (error == EINTR);
    return error;
}

std::size_t PosixFileSystem::descriptorsLeft() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::numeric_limits<std::size_t>::max();
    }
    const std::size_t open = openDescriptors();
    return open < limit.rlim_cur ? static_cast<std::size_t>(limit.rlim_cur) - open : 0;
}

FileSystem& posixFileSystem() {
    static PosixFileSystem instance;
    return instance;
}

}  // namespace dmg
