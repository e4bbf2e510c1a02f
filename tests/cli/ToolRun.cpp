/*
 * Runs the built dmgtool, another program or dmgtool under wrapper programs as a child process and
 * collects its exit status and what it wrote to standard output and error. Plain runs, wrapper
 * runs and StartedTool start the child with posix_spawnp; runs with RunSettings use fork and
 * execve, which can also lower limits and change the user. Both paths read standard input from
 * /dev/null and send output and error to files in a fresh TempFolder, which are read back once
 * waitForStatus has reaped the child. StartedTool keeps the child and its folder between start and
 * wait. The file also builds the sample DamageImages the tests share.
 */
#include "ToolRun.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace dmg::test {

namespace {

// The program, then its arguments.
std::vector<std::string> commandLine(const std::string& program,
                                     const std::vector<std::string>& args) {
    std::vector<std::string> texts{program};
    texts.insert(texts.end(), args.begin(), args.end());
    return texts;
}

// The null-terminated array of pointers into texts that exec takes.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    // The pointers stay valid only while texts lives unchanged, so callers keep both vectors until
    // the exec or spawn.
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    // exec and posix_spawn take a null-terminated argument array.
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the program (the built dmgtool, or a copy of it), under the wrapper programs given
// before it (found on the PATH), with its standard output and error opened on these paths.
pid_t spawnTool(const std::vector<std::string>& args, const std::string& outPath,
                const std::string& errPath, const std::string& program = DMGTOOL_PATH,
                const std::vector<std::string>& wrapper = {}) {
    // The wrapper's words come first, so argv[0] is the wrapper where there is one, which
    // posix_spawnp finds on the PATH, and dmgtool's path becomes one of its arguments.
    std::vector<std::string> argvText = wrapper;
    const std::vector<std::string> command = commandLine(program, args);
    argvText.insert(argvText.end(), command.begin(), command.end());
    std::vector<char*> argv = pointersTo(argvText);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tool never waits on the test runner's input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // The terminating signals reach the tool with their default action and unblocked, even
    // where the test runs as a background job that ignores SIGINT.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    // The empty set is stored as the child's mask before the same set is filled with the four
    // signals for setsigdefault.
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        sigaddset(&signals, signal);
    }
    posix_spawnattr_setsigdefault(&attributes, &signals);
    // Without these flags the mask and default settings in the attributes are not applied.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // posix_spawnp returns an error number rather than setting errno; nonzero means no child was
    // started.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    return pid;
}

// The test's environment with the settings' variables added or replacing its own.
std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
    std::vector<std::string> environment;
    // Text before the first '='; find gives npos where there is none, and substr then takes the
    // whole entry.
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        // With settings {"LC_ALL=C"}, an inherited LC_ALL entry is dropped here, and the new one
        // is appended after the loop.
        const bool replaced = std::any_of(settings.begin(), settings.end(), [&](const auto& set) {
            return nameOf(set) == nameOf(text);
        });
        if (!replaced) {
            environment.push_back(text);
        }
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    return environment;
}

// The same start as spawnTool's through fork and exec, which alone can lower limits and change
// the user. The child makes only async-signal-safe calls; it ends with 127 where a step fails.
pid_t forkTool(const std::vector<std::string>& args, const RunSettings& settings,
               const std::string& outPath, const std::string& errPath) {
    // Every allocation and the user lookup happen before fork, since after it the child may make
    // only async-signal-safe calls.
    std::vector<std::string> argvText = commandLine(DMGTOOL_PATH, args);
    std::vector<char*> argv = pointersTo(argvText);
    std::vector<std::string> environmentText = environmentWith(settings.environment);
    std::vector<char*> environment = pointersTo(environmentText);
    std::optional<gid_t> group;
    if (settings.user) {
        const passwd* entry = getpwuid(*settings.user);
        if (entry == nullptr) {
            throw std::runtime_error("no user " + std::to_string(*settings.user));
        }
        group = entry->pw_gid;
    }
    // The parent returns the child's pid or throws; only the child goes on past this point.
    const pid_t pid = fork();
    if (pid != 0) {
        if (pid < 0) {
            throw std::runtime_error("cannot start " + std::string(DMGTOOL_PATH));
        }
        return pid;
    }
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // Any failure to open or redirect ends the child with 127, which the test then sees as the
    // run's status.
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
        _exit(127);
    }
    // The standard streams alone, as a login shell starts a program: a limit on descriptors then
    // leaves the tool exactly that many beyond them, whatever the test runner left open.
    closefrom(3);
    sigset_t none;
    sigemptyset(&none);
    // A forked child inherits the test's signal mask; clearing it lets the tool receive every
    // signal.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        ::signal(signal, SIG_DFL);
    }
    for (const auto& [resource, value] : settings.limits) {
        // Soft and hard limits are set equal, so the tool cannot raise the limit again; this runs
        // before the user change, while the process still has the test's rights.
        const rlimit limit{value, value};
        if (setrlimit(resource, &limit) != 0) {
            _exit(127);
        }
    }
    // The order is needed: once setuid has dropped to another user, setgroups and setgid would be
    // refused.
    if (settings.user &&
        (setgroups(0, nullptr) != 0 || setgid(*group) != 0 || setuid(*settings.user) != 0)) {
        _exit(127);
    }
    // execve does no PATH search and uses the prepared environment; it returns only on failure.
    execve(DMGTOOL_PATH, argv.data(), environment.data());
    _exit(127);
}

// Retries waitpid when a signal interrupts it; an exit gives its status, a signal 128 plus its
// number, so a SIGKILL gives 137.
int waitForStatus(pid_t pid) {
    int wait = 0;
    while (waitpid(pid, &wait, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("cannot wait for dmgtool");
        }
    }
    return WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
}

// The streams go to files rather than pipes, so that large outputs cannot block the tool.
ToolResult runCollecting(const std::vector<std::string>& args, const std::string* outputPath,
                         const std::string& program = DMGTOOL_PATH,
                         const std::vector<std::string>& wrapper = {}) {
    const TempFolder streams("dmgtool-streams");
    // With outputPath given, standard output goes there instead of the folder's out file, and
    // result.out stays empty.
    const pid_t pid = spawnTool(args, outputPath ? *outputPath : streams.path("out"),
                                streams.path("err"), program, wrapper);
    ToolResult result;
    result.status = waitForStatus(pid);
    result.out = outputPath ? "" : streams.readText("out");
    result.err = streams.readText("err");
    return result;
}

}  // namespace

ToolResult RunTool(const std::vector<std::string>& args) {
    return runCollecting(args, nullptr);
}

ToolResult RunTool(const std::vector<std::string>& args, const RunSettings& settings) {
    const TempFolder streams("dmgtool-streams");
    const pid_t pid = forkTool(args, settings, streams.path("out"), streams.path("err"));
    ToolResult result;
    result.status = waitForStatus(pid);
    result.out = streams.readText("out");
    result.err = streams.readText("err");
    return result;
}

ToolResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
    return runCollecting(args, nullptr, program);
}

// For count 5, RLIMIT_NOFILE becomes 8, and since forkTool closes everything from 3 up,
// descriptors 3 to 7 are free for the tool.
RunSettings withDescriptorsLeft(rlim_t count) {
    constexpr rlim_t kStandardStreams = 3;
    return RunSettings{{}, {{RLIMIT_NOFILE, kStandardStreams + count}}, std::nullopt};
}

ToolResult RunToolUnder(const std::vector<std::string>& wrapper,
                        const std::vector<std::string>& args) {
    return runCollecting(args, nullptr, DMGTOOL_PATH, wrapper);
}

ToolResult RunToolWritingTo(const std::vector<std::string>& args, const std::string& outputPath) {
    return runCollecting(args, &outputPath);
}

// streams_ is declared before pid_, so the folder exists before its paths are passed to spawnTool.
StartedTool::StartedTool(const std::vector<std::string>& args)
    : streams_("dmgtool-streams"),
      pid_(spawnTool(args, streams_.path("out"), streams_.path("err"))) {}

StartedTool::~StartedTool() {
    // A positive pid_ means the child was never waited for; it is killed and reaped so no zombie
    // outlives the object.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int ignored = 0;
        while (waitpid(pid_, &ignored, 0) < 0 && errno == EINTR) {
        }
    }
}

ToolResult StartedTool::wait() {
    ToolResult result;
    result.status = waitForStatus(pid_);
    // After reaping, the pid may be reused by another process, so the destructor must not kill it.
    pid_ = -1;
    result.out = streams_.readText("out");
    result.err = streams_.readText("err");
    return result;
}

bool StillRunningAfterAMoment(const StartedTool& tool) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // WNOWAIT leaves an ended tool to be reaped by its wait().
    siginfo_t info{};
    // With WNOHANG, waitid returns 0 and leaves si_pid at the 0 set above when the child has not
    // ended yet; an ended child or a failing waitid gives false.
    return waitid(P_PID, static_cast<id_t>(tool.pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

DamageImage ImageWithCol13(float value) {
    DamageImage image;
    image.record(1).setByte(Field::inUse, 1);
    image.record(1).setSingle(Field::col13, value);
    return image;
}

DamageImage VariedImage() {
    DamageImage image;
    for (std::size_t i = 0; i < kHeaderSize; ++i) {
        // The byte value is i * 37 + 11 reduced modulo 256: byte 0 is 11, byte 7 is 270 - 256 =
        // 14.
        image.bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    // Beyond the named constants, 0x7F7FFFFF and 0x00800000 are the largest finite and the
    // smallest normal single.
    const std::uint32_t specials[] = {
        kQuietNan,         kNegativeQuietNan,        kPlusInfinity, kMinusInfinity, kNegativeZero,
        kSmallestDenormal, kLargestNegativeDenormal, 0x7F7FFFFF,    0x00800000};
    std::size_t special = 0;
    for (int n = 1; n <= kRecordCount; ++n) {
        DamageRecord record = image.record(n);
        for (int column = 1; column <= kColumnCount; ++column) {
            const Field field = fieldAtColumn(column);
            if (fieldInfo(field).type == FieldType::Byte) {
                const std::uint8_t bytes[] = {0, 1, 2, 200, 255};
                // Byte fields cycle through five values: record 1, column 1 gives index 2 and so
                // the value 2.
                record.setByte(field, bytes[(n + column) % 5]);
            } else if ((n * 7 + column) % 4 == 0) {
                // About one single field in four gets special bits, taking the nine values in
                // turn.
                record.setSingleBits(field, specials[special++ % std::size(specials)]);
            } else {
                // Record 1, column 1 gives (1.37 - 2.11) / 3, about -0.2467.
                record.setSingle(field, static_cast<float>(n * 1.37 - column * 2.11) / 3.0f);
            }
        }
    }
    // Set after the loop so that the byte pattern cannot leave record 1 unused.
    image.record(1).setByte(Field::inUse, 1);
    return image;
}

}  // namespace dmg::test
