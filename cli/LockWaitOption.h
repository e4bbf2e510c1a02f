#pragma once

#include <ostream>

#include "Arguments.h"
#include "data/UpdateLock.h"

namespace dmg::cli {

// "--wait SECONDS": how long a command that writes a file waits while another program holds that
// file's lock; without it the command waits as long as it takes, and 0 gives up at once.
inline constexpr KnownOption kWaitOption{"--wait", true};
inline constexpr int kLongestWait = 86400;  // seconds: a day

// The wait that the arguments ask for. While it waits for a file, the command says so once on
// err, after a moment, so that a run that seems to hang tells why.
LockWait lockWaitFrom(const Arguments& args, std::ostream& err);

}  // namespace dmg::cli
