#include "CaptionPlacer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace dmg {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

std::size_t endOfLineEnds(std::string_view bytes, std::size_t start) {
    std::size_t end = start;
    while (end < bytes.size() && isLineEnd(bytes[end])) {
        ++end;
    }
    return end;
}

// Where the line under way stops: at the first CR, LF or NUL from start, or at the end of bytes.
// Found with memchr, so that skipping a long line costs little beside reading it.
std::size_t lineStop(std::string_view bytes, std::size_t start) {
    std::size_t stop = bytes.size();
    for (const char c : {'\r', '\n', '\0'}) {
        const void* found = std::memchr(bytes.data() + start, c, stop - start);
        if (found != nullptr) {
            stop = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
        }
    }
    return stop;
}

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
        if (isLineEnd(c)) {
            // The first line end ends the line under way; the ones after it end empty lines,
            // which take no cell, so a run of them is passed over whole and CR LF (one line end)
            // need not be told from LF CR (two).
            endLine();
            i = endOfLineEnds(bytes, i);
            continue;
        }
        const std::size_t end = lineStop(bytes, i);
        const std::size_t room = kMaxLineLength - line_.size();
        line_.append(bytes.substr(i, std::min(end - i, room)));
        i = end;
        // A full line bound for the last empty cell is that cell's text whatever follows.
        if (line_.size() == kMaxLineLength && nextCell_ + 1 == cells_.size()) {
            endLine();
        }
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
