#include "ErrorGuard.h"

#include <QString>
#include <exception>

#include "data/Error.h"

namespace dmg::widgets {

std::string errorBoxText(const std::string& message) {
    // Compared as unsigned bytes: a message ending in a non-ASCII character gets a stop too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

void runGuarded(UserDialogs& dialogs, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        // dmg::Error is the system's own; anything else that escapes (an allocation failure,
        // say) is shown the same way rather than ending the process.
        dialogs.errorBox(QString::fromUtf8(errorBoxText(errorMessage(error))));
    }
}

}  // namespace dmg::widgets
