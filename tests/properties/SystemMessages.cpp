/*
 * Lists the fixed system message texts, checks a text against a list of them, and formats one the
 * way the error box shows it.
 */
#include "SystemMessages.h"

#include <algorithm>

namespace dmg::test {

MessageList AllSystemMessages() {
    static constexpr MessageList kAll{
        text::kIntegerOverflow,
        text::kDivisionByZero,
        text::kInvalidFloat,
        text::kFloatOverflow,
        text::kFloatDivisionByZero,
        text::kFileNotFound,
        text::kInvalidFilename,
        text::kTooManyOpenFiles,
        text::kFileAccessDenied,
        text::kReadBeyondEnd,
        text::kDiskFull,
    };
    return kAll;
}

bool IsOneOf(std::string_view message, MessageList allowed) {
    return std::find(allowed.begin(), allowed.end(), message) != allowed.end();
}

std::string AsErrorBoxText(std::string_view message) {
    std::string shown(message);
    // Compares the last byte as unsigned. Example: "Disk full" ends in 'l', which is above '.', so
    // it becomes "Disk full."; a text ending in '.' or '!' is left as it is.
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.') {
        shown += '.';
    }
    return shown;
}

}  // namespace dmg::test
