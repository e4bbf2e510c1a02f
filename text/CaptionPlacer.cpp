#include "CaptionPlacer.h"

#include <algorithm>
#include <utility>

namespace dmg {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

CaptionPlacer::CaptionPlacer(std::size_t cellCount) : cells_(cellCount), done_(cellCount == 0) {}

bool CaptionPlacer::feed(std::string_view bytes) {
    place(pastMark_ ? bytes : skipByteOrderMark(bytes));
    return !done_;
}

std::string_view CaptionPlacer::skipByteOrderMark(std::string_view bytes) {
    while (!bytes.empty() && markBytesSeen_ < kByteOrderMark.size() &&
           bytes.front() == kByteOrderMark[markBytesSeen_]) {
        ++markBytesSeen_;
        bytes.remove_prefix(1);
    }
    if (markBytesSeen_ == kByteOrderMark.size()) {
        pastMark_ = true;
    } else if (!bytes.empty()) {
        // Not a mark after all: the bytes held back are the text's first.
        pastMark_ = true;
        place(kByteOrderMark.substr(0, markBytesSeen_));
    }
    return bytes;
}

void CaptionPlacer::place(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size() && !done_;) {
        const char c = bytes[i];
        if (c == '\0') {
            endLine();
            done_ = true;
            break;
        }
        if (c == '\r' || c == '\n') {
            // CR LF is one line end; LF CR is two, with an empty line between.
            const bool secondHalfOfCrLf = c == '\n' && afterCarriageReturn_;
            afterCarriageReturn_ = c == '\r';
            if (!secondHalfOfCrLf) {
                endLine();
            }
            ++i;
            continue;
        }
        afterCarriageReturn_ = false;
        const std::size_t end =
            std::min(bytes.find_first_of(std::string_view("\r\n\0", 3), i), bytes.size());
        const std::size_t room = kMaxLineLength - line_.size();
        line_.append(bytes.substr(i, std::min(end - i, room)));
        i = end;
    }
}

std::vector<std::string> CaptionPlacer::finish() {
    if (!pastMark_) {
        pastMark_ = true;
        place(kByteOrderMark.substr(0, markBytesSeen_));
    }
    if (!done_) {
        endLine();
        done_ = true;
    }
    return std::move(cells_);
}

void CaptionPlacer::endLine() {
    // An empty line fills the next empty cell with nothing: it takes no cell.
    if (line_.empty() || nextCell_ == cells_.size()) {
        line_.clear();
        return;
    }
    cells_[nextCell_++] = std::move(line_);
    line_.clear();
    if (nextCell_ == cells_.size()) {
        done_ = true;  // surplus lines are dropped
    }
}

}  // namespace dmg
