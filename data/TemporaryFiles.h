#pragma once

#include <string>

namespace dmg {

// The temporary files this process has created and not yet renamed or removed, each by the
// descriptor of its folder and its name there. A terminating signal (SIGTERM, SIGINT, SIGHUP,
// SIGQUIT) removes them before the process ends, once the watch is on.
void rememberTemporaryFile(int folder, const std::string& name);
void forgetTemporaryFile(int folder, const std::string& name);

// How the watch runs: on a thread of its own (or not at all where every terminating signal is
// ignored), or, where no thread can be started (a process limit, no memory for its stack), in a
// plain signal handler that does the same work.
enum class SignalWatch { OnItsThread, InSignalHandler };

// What a program says, once, when its watch runs in the signal handler.
inline constexpr const char* kSignalHandlerNote =
    "cannot start a thread to watch for signals; a signal handler removes temporary files instead";

// Starts the watch: the terminating signals are blocked in the calling thread and so in every
// thread it starts later, and one thread of its own waits for them, removes every remembered
// temporary file and then ends the process with the signal's usual status. Called once by each
// program at its start, before any other thread exists. Never throws: without a thread the
// signals are unblocked again and caught by the handler.
SignalWatch removeTemporaryFilesOnSignals();

// Keeps the watch from removing files for its scope, so that creating a temporary file and
// remembering it happen as one step: a signal meanwhile waits until the file is remembered.
class TemporaryFilesHeld {
  public:
    TemporaryFilesHeld();
    ~TemporaryFilesHeld();
    TemporaryFilesHeld(const TemporaryFilesHeld&) = delete;
    TemporaryFilesHeld& operator=(const TemporaryFilesHeld&) = delete;
};

}  // namespace dmg
