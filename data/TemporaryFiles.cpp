#include "TemporaryFiles.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

namespace dmg {

namespace {

constexpr int kTerminatingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Changed only while the terminating signals are held back, so a handler never sees it half
// changed; constructed before main, never inside a handler.
std::vector<std::string> remembered;

sigset_t terminatingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kTerminatingSignals) {
        sigaddset(&signals, signal);
    }
    return signals;
}

extern "C" void removeTemporaryFilesAndEnd(int signal) {
    for (const std::string& path : remembered) {
        ::unlink(path.c_str());
    }
    // The usual end for this signal: its default action, delivered once the handler unblocks it.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

}  // namespace

TerminatingSignalsHeld::TerminatingSignalsHeld() {
    const sigset_t signals = terminatingSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, &saved_);
}

TerminatingSignalsHeld::~TerminatingSignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

void rememberTemporaryFile(const std::string& path) {
    const TerminatingSignalsHeld held;
    remembered.push_back(path);
}

void forgetTemporaryFile(const std::string& path) {
    const TerminatingSignalsHeld held;
    const auto found = std::find(remembered.begin(), remembered.end(), path);
    if (found != remembered.end()) {
        remembered.erase(found);
    }
}

void removeTemporaryFilesOnSignals() {
    struct sigaction action {};
    action.sa_handler = removeTemporaryFilesAndEnd;
    action.sa_mask = terminatingSignals();  // one handler at a time
    for (const int signal : kTerminatingSignals) {
        struct sigaction previous {};
        ::sigaction(signal, nullptr, &previous);
        // A signal the caller's parent chose to ignore (nohup) stays ignored.
        if (previous.sa_handler != SIG_IGN) {
            ::sigaction(signal, &action, nullptr);
        }
    }
}

}  // namespace dmg
