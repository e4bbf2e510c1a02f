/*
 * Installs a terminate handler that tells an uncaught std::bad_alloc apart from any other uncaught
 * exception: the first prints the stored program name and the out-of-memory text on standard error
 * and ends with status 1, while the rest go on to the handler it replaced, or to abort.
 */
#include "OutOfMemory.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "Error.h"

namespace dmg {

namespace {

const char* programName = "";
std::terminate_handler previousHandler = nullptr;

// Memory is short: the message is written without allocating any.
void writeToStandardError(const char* text) {
    for (std::size_t left = std::strlen(text); left > 0;) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        // Zero or an error ends the message where it stands, since nothing is left to report it
        // with; a partial write moves on past the bytes sent.
        if (written <= 0) {
            return;
        }
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

bool isOutOfMemory(const std::exception_ptr& uncaught) {
    try {
        std::rethrow_exception(uncaught);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
}

[[noreturn]] void onTerminate() {
    if (const std::exception_ptr uncaught = std::current_exception();
        uncaught && isOutOfMemory(uncaught)) {
        // Each piece goes out through its own raw write call, and _exit then skips static
        // destructors and atexit handlers.
        writeToStandardError(programName);
        writeToStandardError(": ");
        writeToStandardError(msg::kOutOfMemory);
        writeToStandardError("\n");
        ::_exit(1);
    }
    if (previousHandler != nullptr) {
        previousHandler();
    }
    std::abort();
}

}  // namespace

void reportUncaughtOutOfMemory(const char* program) {
    programName = program;
    previousHandler = std::set_terminate(onTerminate);
}

}  // namespace dmg
