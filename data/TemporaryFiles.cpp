#include "TemporaryFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace dmg {

namespace {

sigset_t emptySignalSet() {
    sigset_t signals;
    sigemptyset(&signals);
    return signals;
}

// The one list of the process. Threads that change it take turns on the mutex; the flag is set
// while one of them is changing it, and the removal, which may run in a signal handler and so can
// take no mutex, waits for the flag to clear and keeps it set to the end. Constructed before main.
std::mutex guard;
std::atomic_flag changing = ATOMIC_FLAG_INIT;
// A remembered file: the descriptor of its folder and its name there.
struct Remembered {
    int folder;
    std::string name;
    bool operator==(const Remembered&) const = default;
};
std::vector<Remembered> remembered;

// The signals watched, set once before any other thread exists.
sigset_t watched = emptySignalSet();

// A thread's hold on the list; nested holds share the outermost one. The watched signals are
// blocked in the holding thread meanwhile, so that a handler never interrupts the thread that
// holds the flag it waits for.
thread_local int holdDepth = 0;
thread_local sigset_t maskBeforeHold;

void hold() {
    if (holdDepth++ > 0) {
        return;
    }
    ::pthread_sigmask(SIG_BLOCK, &watched, &maskBeforeHold);
    guard.lock();
    // Only a removal under way keeps the flag set, and it ends the process.
    while (changing.test_and_set(std::memory_order_acquire)) {
    }
}

void release() {
    if (--holdDepth > 0) {
        return;
    }
    changing.clear(std::memory_order_release);
    guard.unlock();
    ::pthread_sigmask(SIG_SETMASK, &maskBeforeHold, nullptr);
}

class Held {
  public:
    Held() { hold(); }
    ~Held() { release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
};

// Removes every remembered file and ends the process as the signal's default action would. Only
// async-signal-safe calls: it runs on the watch's thread or in a signal handler.
[[noreturn]] void removeRememberedAndEnd(int signal) {
    while (changing.test_and_set(std::memory_order_acquire)) {
    }
    for (const Remembered& file : remembered) {
        ::unlinkat(file.folder, file.name.c_str(), 0);
    }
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

// Runs on the watch's own thread, with the watched signals blocked like everywhere else.
[[noreturn]] void watchForTerminatingSignals() {
    int signal = 0;
    while (sigwait(&watched, &signal) != 0) {
    }
    removeRememberedAndEnd(signal);
}

void onTerminatingSignal(int signal) {
    removeRememberedAndEnd(signal);
}

// Where no thread can be started: the same removal in a handler, the signals unblocked again.
void watchInSignalHandler(const sigset_t& maskBefore) {
    struct sigaction action {};
    action.sa_handler = onTerminatingSignal;
    action.sa_mask = watched;  // a second signal waits until the first has ended the process
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        if (sigismember(&watched, signal) == 1) {
            ::sigaction(signal, &action, nullptr);
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
}

}  // namespace

TemporaryFilesHeld::TemporaryFilesHeld() {
    hold();
}

TemporaryFilesHeld::~TemporaryFilesHeld() {
    release();
}

void rememberTemporaryFile(int folder, const std::string& name) {
    const Held held;
    remembered.push_back({folder, name});
}

void forgetTemporaryFile(int folder, const std::string& name) {
    const Held held;
    const auto found = std::find(remembered.begin(), remembered.end(), Remembered{folder, name});
    if (found != remembered.end()) {
        remembered.erase(found);
    }
}

SignalWatch removeTemporaryFilesOnSignals() {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        struct sigaction previous {};
        ::sigaction(signal, nullptr, &previous);
        // A signal the caller's parent chose to ignore (nohup) stays ignored.
        if (previous.sa_handler != SIG_IGN) {
            sigaddset(&watched, signal);
        }
    }
    if (sigisemptyset(&watched) == 1) {
        return SignalWatch::OnItsThread;  // nothing to watch needs no thread
    }
    sigset_t maskBefore;
    ::pthread_sigmask(SIG_BLOCK, &watched, &maskBefore);
    try {
        std::thread(watchForTerminatingSignals).detach();
        return SignalWatch::OnItsThread;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    watchInSignalHandler(maskBefore);
    return SignalWatch::InSignalHandler;
}

}  // namespace dmg
