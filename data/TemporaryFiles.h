#pragma once

#include <mutex>
#include <string>

namespace dmg {

// The temporary files this process has created and not yet renamed or removed, each by the
// descriptor of its folder and its name there. A terminating signal (SIGTERM, SIGINT, SIGHUP)
// removes them before the process ends, once the watch is on.
void rememberTemporaryFile(int folder, const std::string& name);
void forgetTemporaryFile(int folder, const std::string& name);

// Starts the watch: the terminating signals are blocked in the calling thread and so in every
// thread it starts later, and one thread of its own waits for them, removes every remembered
// temporary file and then ends the process with the signal's usual status. Called once by each
// program at its start, before any other thread exists.
void removeTemporaryFilesOnSignals();

// Keeps the watch from removing files for its scope, so that creating a temporary file and
// remembering it happen as one step: a signal meanwhile waits until the file is remembered.
class TemporaryFilesHeld {
  public:
    TemporaryFilesHeld();

  private:
    std::unique_lock<std::recursive_mutex> lock_;
};

}  // namespace dmg
