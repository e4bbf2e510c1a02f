#include "TemporaryFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace dmg {

namespace {

// The one list of the process and what guards it; the watch removes files only while holding
// it, so it never sees the list half changed. Constructed before main.
struct Remembered {
    int folder;
    std::string name;
    bool operator==(const Remembered&) const = default;
};

std::recursive_mutex guard;
std::vector<Remembered> remembered;

// Runs on the watch's own thread, with the terminating signals blocked like everywhere else.
[[noreturn]] void watchForTerminatingSignals(sigset_t signals) {
    int signal = 0;
    while (sigwait(&signals, &signal) != 0) {
    }
    guard.lock();  // held to the end: no new temporary file after this
    for (const Remembered& file : remembered) {
        ::unlinkat(file.folder, file.name.c_str(), 0);
    }
    // The usual end for this signal: its default action, taken by this thread.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // only reached if the default action was to go on
}

}  // namespace

TemporaryFilesHeld::TemporaryFilesHeld() : lock_(guard) {}

void rememberTemporaryFile(int folder, const std::string& name) {
    const std::lock_guard lock(guard);
    remembered.push_back({folder, name});
}

void forgetTemporaryFile(int folder, const std::string& name) {
    const std::lock_guard lock(guard);
    const auto found = std::find(remembered.begin(), remembered.end(), Remembered{folder, name});
    if (found != remembered.end()) {
        remembered.erase(found);
    }
}

void removeTemporaryFilesOnSignals() {
    sigset_t watched;
    sigemptyset(&watched);
    bool any = false;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction previous {};
        ::sigaction(signal, nullptr, &previous);
        // A signal the caller's parent chose to ignore (nohup) stays ignored.
        if (previous.sa_handler != SIG_IGN) {
            sigaddset(&watched, signal);
            any = true;
        }
    }
    if (!any) {
        return;
    }
    ::pthread_sigmask(SIG_BLOCK, &watched, nullptr);
    std::thread(watchForTerminatingSignals, watched).detach();
}

}  // namespace dmg
