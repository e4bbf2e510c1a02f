#include "exchange/MeshReading.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "captions/AppDir.h"
#include "data/Error.h"
#include "data/FileError.h"
#include "exchange/MeshReaderStatus.h"
#include "exchange/ValueText.h"

extern char** environ;

namespace dmg::exchange {

namespace {

using Clock = std::chrono::steady_clock;

// A reason longer than this is cut: one line in an error box, whatever the library wrote.
constexpr std::size_t kLongestReason = 300;
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr int kFramePipeSize = 1 << 20;

class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileDescriptor() { close(); }

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_ = -1;
};

struct Pipe {
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
};

Pipe makePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw Error(std::string("no pipe to the mesh reader: ") + std::strerror(errno));
    }
    return {FileDescriptor(fds[0]), FileDescriptor(fds[1])};
}

std::string seconds(int count) {
    return std::to_string(count) + (count == 1 ? " second" : " seconds");
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folder, a FIFO (whose read would block) or a device is no mesh file.
void requireRegularFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        throw Error(fileErrorMessage(errno, FileAccess::Reading));
    }
    if (!S_ISREG(status.st_mode)) {
        throw Error(msg::kFileNotFound);
    }
}

std::vector<std::string> readerArguments(const std::string& program, const std::string& path,
                                         const MeshPlacement& placement) {
    const UpAxis up = placement.up.value_or(usualUpAxis(path));
    return {program,
            "--up",
            up == UpAxis::Y ? "y" : "z",
            "--scale",
            singleText(std::bit_cast<std::uint32_t>(placement.scale)),
            "--",
            path};
}

// The reader's environment: the caller's, with glibc's malloc asked to back the heap with huge
// pages where the system offers them. Most of a large mesh's import is spent faulting in the
// fresh process's heap page by page; with huge pages it takes about half the time.
class ReaderEnvironment {
  public:
    ReaderEnvironment() {
        std::string tunables = "GLIBC_TUNABLES=glibc.malloc.hugetlb=1";
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view variable(*entry);
            if (variable.starts_with("GLIBC_TUNABLES=")) {
                tunables = std::string(variable) + ":glibc.malloc.hugetlb=1";
            } else {
                pointers_.push_back(*entry);
            }
        }
        tunables_ = std::move(tunables);
        pointers_.push_back(tunables_.data());
        pointers_.push_back(nullptr);
    }

    char* const* get() const { return pointers_.data(); }

  private:
    std::string tunables_;
    std::vector<char*> pointers_;
};

// Only async-signal-safe calls between fork and exec: the parent may have other threads.
[[noreturn]] void becomeReader(char* const* argv, char* const* environment,
                               const MeshReaderLimits& limits, int frameFd, int messageFd,
                               int startFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a reader whose parent is gone stops too
    const rlimit addressSpace{limits.addressSpaceBytes, limits.addressSpaceBytes};
    const auto cpu = static_cast<rlim_t>(limits.cpuSeconds);
    const rlimit cpuTime{cpu, cpu + 1};  // SIGXCPU at the limit, SIGKILL a second later
    const rlimit noCore{0, 0};
    sigset_t none;
    sigemptyset(&none);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (::setrlimit(RLIMIT_AS, &addressSpace) != 0 || ::setrlimit(RLIMIT_CPU, &cpuTime) != 0 ||
        ::setrlimit(RLIMIT_CORE, &noCore) != 0 || input < 0 || ::dup2(input, 0) < 0 ||
        ::dup2(frameFd, 1) < 0 || ::dup2(messageFd, 2) < 0 ||
        ::sigprocmask(SIG_SETMASK, &none, nullptr) != 0 ||
        ::sigaction(SIGPIPE, &fallback, nullptr) != 0 ||
        ::sigaction(SIGXCPU, &fallback, nullptr) != 0) {
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(startFd, &error, sizeof error);
        ::_exit(127);
    }
    // Whatever else the parent holds open stays out of the reader (a kernel without this call
    // leaves them). dup2 onto the same number keeps close-on-exec, so it is cleared here.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    for (const int fd : {0, 1, 2}) {
        ::fcntl(fd, F_SETFD, 0);
    }
    ::execve(argv[0], argv, environment);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(startFd, &error, sizeof error);
    ::_exit(127);
}

[[noreturn]] void malformedOutput(const std::string& reason) {
    throw Error("the mesh reader's output is malformed: " + reason);
}

// What the reader left: its output, its messages and how it ended.
struct ReaderOutcome {
    TriangleFrameReader frame;
    std::string message;
    int waitStatus = 0;
    double cpuSeconds = 0;
};

// One run of the reader program. Its output is checked as it arrives, so that a reader that
// writes without end is stopped at the frame's length. Whatever ends a run early, the child is
// killed and reaped.
class ReaderProcess {
  public:
    ReaderProcess(const std::vector<std::string>& arguments, const MeshReaderLimits& limits)
        : deadline_(Clock::now() + std::chrono::seconds(limits.wallSeconds)),
          wallSeconds_(limits.wallSeconds) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        const ReaderEnvironment environment;
        Pipe frame = makePipe();
        // A pipe of the largest size a user may ask for: a large mesh then passes in a few dozen
        // hand-overs between the processes rather than hundreds. The default size still works.
        ::fcntl(frame.writeEnd.get(), F_SETPIPE_SZ, kFramePipeSize);
        Pipe message = makePipe();
        Pipe start = makePipe();
        pid_ = ::fork();
        if (pid_ < 0) {
            throw Error(std::string("the mesh reader cannot be started: ") + std::strerror(errno));
        }
        if (pid_ == 0) {
            becomeReader(argv.data(), environment.get(), limits, frame.writeEnd.get(),
                         message.writeEnd.get(), start.writeEnd.get());
        }
        frame_ = std::move(frame.readEnd);
        message_ = std::move(message.readEnd);
        start.writeEnd.close();
        requireStarted(start.readEnd.get(), arguments.front());
    }

    ~ReaderProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            reap(0);
        }
    }

    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;

    ReaderOutcome collect() {
        ReaderOutcome outcome;
        readToTheEnd(outcome);
        waitForTheEnd(outcome);
        return outcome;
    }

  private:
    void requireStarted(int startFd, const std::string& program) {
        int error = 0;
        ssize_t got = 0;
        do {
            got = ::read(startFd, &error, sizeof error);
        } while (got < 0 && errno == EINTR);
        if (got == sizeof error) {
            reap(0);
            throw Error("the mesh reader " + program +
                        " cannot be started: " + std::strerror(error));
        }
    }

    // Both pipes to their end, the frame's length checked from its header on.
    void readToTheEnd(ReaderOutcome& outcome) {
        std::vector<std::uint8_t> chunk(kReadChunk);
        while (frame_.isOpen() || message_.isOpen()) {
            pollfd watched[2] = {{frame_.get(), POLLIN, 0}, {message_.get(), POLLIN, 0}};
            const int ready = ::poll(watched, 2, millisecondsLeft());
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                throw Error(tookTooLong());
            }
            if (watched[0].revents != 0) {
                const std::size_t got = readSome(frame_, outcome.frame.room());
                try {
                    outcome.frame.arrived(got);
                } catch (const Error& error) {
                    malformedOutput(error.what());
                }
            }
            if (watched[1].revents != 0) {
                const std::size_t got = readSome(message_, chunk);
                const std::size_t room =
                    kLongestReason + 1 - std::min(outcome.message.size(), kLongestReason + 1);
                outcome.message.append(reinterpret_cast<const char*>(chunk.data()),
                                       std::min(got, room));
            }
        }
    }

    // Into the bytes given; at the end of the pipe (or a failed read) it is closed.
    static std::size_t readSome(FileDescriptor& fd, std::span<std::uint8_t> into) {
        ssize_t got = 0;
        do {
            got = ::read(fd.get(), into.data(), into.size());
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            fd.close();
            return 0;
        }
        return static_cast<std::size_t>(got);
    }

    // The pipes are closed; the reader ends now or is stopped at the deadline.
    void waitForTheEnd(ReaderOutcome& outcome) {
        while (!reap(WNOHANG, &outcome)) {
            if (millisecondsLeft() == 0) {
                throw Error(tookTooLong());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Whether the child has ended (and is reaped); its status and times go into the outcome.
    bool reap(int options, ReaderOutcome* outcome = nullptr) {
        int status = 0;
        rusage usage{};
        pid_t got = 0;
        do {
            got = ::wait4(pid_, &status, options, &usage);
        } while (got < 0 && errno == EINTR);
        if (got == 0) {
            return false;
        }
        pid_ = -1;
        if (outcome != nullptr) {
            outcome->waitStatus = status;
            outcome->cpuSeconds =
                static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        }
        return true;
    }

    int millisecondsLeft() const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }

    std::string tookTooLong() const { return "reading took longer than " + seconds(wallSeconds_); }

    Clock::time_point deadline_;
    int wallSeconds_;
    pid_t pid_ = -1;
    FileDescriptor frame_;
    FileDescriptor message_;
};

// The library's message as one line of plain text.
std::string readerReason(std::string_view message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.remove_suffix(1);
    }
    std::string reason;
    for (const char c : message.substr(0, kLongestReason)) {
        const auto byte = static_cast<unsigned char>(c);
        reason += byte < 0x20 || byte == 0x7F ? ' ' : c;
    }
    if (message.size() > kLongestReason) {
        reason += "...";
    }
    return reason.empty() ? "the mesh reader failed" : reason;
}

std::string mebibytes(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

// What the reader's end means; only a reader that finished gives triangles.
MeshTriangles trianglesOf(ReaderOutcome& outcome, const MeshReaderLimits& limits) {
    const int status = outcome.waitStatus;
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU || (signal == SIGKILL && outcome.cpuSeconds >= limits.cpuSeconds)) {
            throw Error("reading took more than " + seconds(limits.cpuSeconds) +
                        " of processor time");
        }
        throw Error(std::string("the mesh reader crashed (") + ::strsignal(signal) + ")");
    }
    switch (WEXITSTATUS(status)) {
        case kReaderDone:
            break;
        case kReaderOutOfMemory:
            throw Error("reading needs more than " + mebibytes(limits.addressSpaceBytes) +
                        " of memory");
        case kReaderRefused:
            throw Error(readerReason(outcome.message));
        default:
            throw Error("the mesh reader stopped with status " +
                        std::to_string(WEXITSTATUS(status)) + ": " + readerReason(outcome.message));
    }
    MeshTriangles mesh;
    try {
        mesh = outcome.frame.finish();
    } catch (const Error& error) {
        malformedOutput(error.what());
    }
    if (mesh.coordinates.empty()) {
        throw Error("the file holds no triangles");
    }
    return mesh;
}

bool isExecutable(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string meshReaderProgram() {
    const std::string folder = AppDir();
    for (const std::string& candidate :
         {folder + kMeshReaderName, folder + DMG_MESH_READER_FROM_BINDIR + kMeshReaderName}) {
        if (isExecutable(candidate)) {
            return candidate;
        }
    }
    return {};
}

MeshTriangles readMesh(const std::string& path, const MeshPlacement& placement,
                       const std::string& readerProgram, const MeshReaderLimits& limits) {
    try {
        requireRegularFile(path);
        if (readerProgram.empty()) {
            throw Error(std::string("the mesh reader ") + kMeshReaderName +
                        " is not installed beside the editor");
        }
        ReaderProcess reader(readerArguments(readerProgram, path, placement), limits);
        ReaderOutcome outcome = reader.collect();
        return trianglesOf(outcome, limits);
    } catch (const Error& error) {
        throw Error("Cannot read mesh " + fileNameOf(path) + ": " + error.what());
    }
}

}  // namespace dmg::exchange
