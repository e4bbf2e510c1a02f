#include "data/TemporaryFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>

#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

// The child's exit status where the watch did not start the way the case asked for.
constexpr int kOtherWatch = 3;

// The bytes of address space the process holds now.
rlim_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Starts the watch with no room for a thread's stack, as under "ulimit -v", then gives the room
// back, so that the busy thread of the test can start.
SignalWatch startWatchWithoutRoomForAThread() {
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    const rlim_t previous = limit.rlim_cur;
    limit.rlim_cur = addressSpaceInUse() + 1024 * 1024;
    setrlimit(RLIMIT_AS, &limit);
    const SignalWatch watch = removeTemporaryFilesOnSignals();
    limit.rlim_cur = previous;
    setrlimit(RLIMIT_AS, &limit);
    return watch;
}

// A child that watches, remembers one temporary file and forgets another, keeps a second thread
// busy (as a toolkit's threads are), then receives the signal from its parent. The watch runs on
// its own thread, or in the signal handler where no thread can be started.
class TerminatingSignal : public testing::TestWithParam<std::tuple<int, SignalWatch>> {};

TEST_P(TerminatingSignal, RemovesTheRememberedFilesAndEndsTheProcessByTheSignal) {
    const auto [signal, watch] = GetParam();
    TempFolder folder;
    folder.write("remembered", "x");
    folder.write("forgotten", "x");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        // A test run in the background may have been started with SIGINT ignored.
        for (const int each : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
            ::signal(each, SIG_DFL);
        }
        const rlimit noCoreFile{0, 0};
        setrlimit(RLIMIT_CORE, &noCoreFile);
        const SignalWatch started = watch == SignalWatch::OnItsThread
                                        ? removeTemporaryFilesOnSignals()
                                        : startWatchWithoutRoomForAThread();
        if (started != watch) {
            _exit(kOtherWatch);
        }
        const int dir = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        rememberTemporaryFile(dir, "remembered");
        rememberTemporaryFile(dir, "forgotten");
        forgetTemporaryFile(dir, "forgotten");
        std::atomic<bool> stop{false};
        std::thread busy([&] {
            while (!stop) {
                const TemporaryFilesHeld held;
                rememberTemporaryFile(dir, "churn");
                forgetTemporaryFile(dir, "churn");
            }
        });
        (void)!write(ready[1], "r", 1);
        for (;;) {
            pause();
        }
    }
    close(ready[1]);
    char byte = 0;
    const bool isReady = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (isReady) {
        ASSERT_EQ(kill(child, signal), 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "exit status " << WEXITSTATUS(status)
        << (WEXITSTATUS(status) == kOtherWatch ? ": the watch did not start as asked" : "");
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(folder.exists("remembered"));
    EXPECT_TRUE(folder.exists("forgotten"));
}

std::string caseName(const testing::TestParamInfo<std::tuple<int, SignalWatch>>& info) {
    const bool onItsThread = std::get<1>(info.param) == SignalWatch::OnItsThread;
    return std::string(sigabbrev_np(std::get<0>(info.param))) +
           (onItsThread ? "OnItsThread" : "InSignalHandler");
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminatingSignal,
                         testing::Combine(testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                                          testing::Values(SignalWatch::OnItsThread,
                                                          SignalWatch::InSignalHandler)),
                         caseName);

}  // namespace
}  // namespace dmg::test
