#pragma once

#include <signal.h>

#include <string>

namespace dmg {

// The temporary files this process has created and not yet renamed or removed. A terminating
// signal (SIGTERM, SIGINT, SIGHUP) removes them before the process ends, once the handlers are
// installed.
void rememberTemporaryFile(const std::string& path);
void forgetTemporaryFile(const std::string& path);

// Installs the handlers: each removes every remembered temporary file, then ends the process
// with the signal's usual status. Called once by each program at start.
void removeTemporaryFilesOnSignals();

// Holds the terminating signals back for its scope, so that creating a temporary file and
// remembering it (or renaming it and forgetting it) happen as one step for the handlers.
class TerminatingSignalsHeld {
  public:
    TerminatingSignalsHeld();
    TerminatingSignalsHeld(const TerminatingSignalsHeld&) = delete;
    TerminatingSignalsHeld& operator=(const TerminatingSignalsHeld&) = delete;
    ~TerminatingSignalsHeld();

  private:
    sigset_t saved_;  // the caller's signal mask
};

}  // namespace dmg
