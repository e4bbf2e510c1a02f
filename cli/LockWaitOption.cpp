/*
 * Turns --wait into the LockWait that writing commands pass to their saves; the notice captures
 * err by reference, so err must outlive the wait.
 */
#include "LockWaitOption.h"

#include "Command.h"

namespace dmg::cli {

LockWait lockWaitFrom(const Arguments& args, std::ostream& err) {
    LockWait wait;
    // Without --wait the limit stays empty, so the wait is unbounded; otherwise it is 0 to
    // kLongestWait seconds.
    wait.limit = std::nullopt;
    if (const auto seconds = args.value(kWaitOption.name)) {
        wait.limit = std::chrono::seconds(parseNumberArgument(*seconds, 0, kLongestWait, "--wait"));
    }
    wait.noticeWaiting = [&err](const std::string& path) {
        printMessage(err, "waiting for " + path + ", which another program is using");
    };
    return wait;
}

}  // namespace dmg::cli
