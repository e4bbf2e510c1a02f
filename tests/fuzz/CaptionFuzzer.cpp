// The caption reader on arbitrary bytes, against a small model of the placement rule written
// here from its description: a leading UTF-8 byte-order mark is no text; the text ends at its
// first NUL; a line ends at CR, LF or CR LF; each non-empty line takes the next cell; surplus
// lines are dropped; a line keeps at most its first 4096 bytes. The reader must agree however
// the bytes arrive and whether they come from memory or from a file, where the cells are then
// decoded.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "captions/CaptionEncoding.h"
#include "captions/CaptionFile.h"
#include "captions/CaptionPlacer.h"
#include "data/Error.h"
#include "tests/captions/PlacedCaptions.h"
#include "tests/support/TempFolder.h"

namespace {

using Cells = std::vector<std::string>;

constexpr std::size_t kLineLimit = 4096;
constexpr std::size_t kCellCounts[] = {0, 1, 2, 23, 31};
constexpr std::size_t kChunkSizes[] = {1, 2, 3, 7, 64};

Cells modelPlacement(std::string_view text, std::size_t cellCount) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        lines.emplace_back(text.substr(start, std::min(end - start, kLineLimit)));
        if (end == text.size()) {
            break;
        }
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    Cells cells(cellCount);
    std::size_t next = 0;
    for (const std::string& line : lines) {
        if (!line.empty() && next < cellCount) {
            cells[next++] = line;
        }
    }
    return cells;
}

[[noreturn]] void fail(const char* what, std::size_t cellCount, std::size_t chunk) {
    std::fprintf(stderr, "caption reader: %s (cells %zu, chunks of %zu)\n", what, cellCount, chunk);
    std::abort();
}

// Bytes fed in pieces, and once the placer says it is done, more bytes that must change nothing.
Cells placeInChunks(std::string_view text, std::size_t cellCount, std::size_t chunk) {
    dmg::CaptionPlacer placer(cellCount);
    bool wanted = true;
    for (std::size_t at = 0; at < text.size() && wanted; at += chunk) {
        wanted = placer.feed(text.substr(at, chunk));
    }
    if (!wanted) {
        placer.feed("garbage after the end\nmore\r\n");
    }
    return placer.finish();
}

void checkFile(const dmg::test::TempFolder& folder, std::string_view text) {
    folder.write("caption.txt",
                 std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    for (const std::size_t cellCount : {std::size_t{23}, std::size_t{31}}) {
        try {
            if (dmg::readCaptionCells(folder.path("caption.txt"), cellCount) !=
                dmg::captionsAsUtf8(modelPlacement(text, cellCount))) {
                fail("the file's cells differ from the model's", cellCount, 0);
            }
        } catch (const dmg::Error& error) {
            std::fprintf(stderr, "caption reader: %s\n", error.what());
            fail("reading a regular file failed", cellCount, 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const dmg::test::TempFolder folder("dmgfuzz-caption", dmg::test::Storage::Memory);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::size_t cellCount : kCellCounts) {
        const Cells expected = modelPlacement(text, cellCount);
        const Cells whole = dmg::test::placeCaptionLines(text, cellCount);
        if (whole.size() != cellCount) {
            fail("not exactly the line's cells", cellCount, size);
        }
        if (whole != expected) {
            fail("cells differ from the model's", cellCount, size);
        }
        for (const std::size_t chunk : kChunkSizes) {
            if (placeInChunks(text, cellCount, chunk) != expected) {
                fail("cells differ when the bytes arrive in pieces", cellCount, chunk);
            }
        }
    }
    checkFile(folder, text);
    return 0;
}
