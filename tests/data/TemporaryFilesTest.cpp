#include "data/TemporaryFiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

// A child that watches, remembers one temporary file and forgets another, keeps a second thread
// busy (as a toolkit's threads are), then receives the signal from its parent.
class TerminatingSignal : public testing::TestWithParam<int> {};

TEST_P(TerminatingSignal, RemovesTheRememberedFilesAndEndsTheProcessByTheSignal) {
    TempFolder folder;
    folder.write("remembered", "x");
    folder.write("forgotten", "x");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        // A test run in the background may have been started with SIGINT ignored.
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            ::signal(signal, SIG_DFL);
        }
        removeTemporaryFilesOnSignals();
        const int dir = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        rememberTemporaryFile(dir, "remembered");
        rememberTemporaryFile(dir, "forgotten");
        forgetTemporaryFile(dir, "forgotten");
        std::atomic<bool> stop{false};
        std::thread busy([&] {
            while (!stop) {
                rememberTemporaryFile(dir, "churn");
                forgetTemporaryFile(dir, "churn");
            }
        });
        (void)!write(ready[1], "r", 1);
        for (;;) {
            pause();
        }
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(kill(child, GetParam()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), GetParam());
    EXPECT_FALSE(folder.exists("remembered"));
    EXPECT_TRUE(folder.exists("forgotten"));
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminatingSignal, testing::Values(SIGTERM, SIGINT, SIGHUP));

}  // namespace
}  // namespace dmg::test
