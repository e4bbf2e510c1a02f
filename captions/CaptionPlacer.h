#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dmg {

// Places the lines of a caption text into a line of cells as the bytes arrive, so that a file
// can be read piece by piece and left as soon as nothing more can land. A UTF-8 byte-order mark
// at the very start is no part of the text: it never makes the first line non-empty.
class CaptionPlacer {
  public:
    // A caption is a short label; bytes of a longer line are skipped, so that a garbage file
    // cannot claim memory without bound.
    static constexpr std::size_t kMaxLineLength = 4096;

    explicit CaptionPlacer(std::size_t cellCount);

    // Takes the next bytes of the text. Returns false once no further byte can change the cells:
    // every cell is filled or the text ended at a NUL.
    bool feed(std::string_view bytes);
    // Ends the text (a last line without a line end still counts) and hands over the cells.
    std::vector<std::string> finish();

  private:
    std::string_view skipByteOrderMark(std::string_view bytes);
    void place(std::string_view bytes);
    void endLine();

    std::vector<std::string> cells_;
    std::size_t nextCell_ = 0;
    std::string line_;
    bool done_ = false;
    // The bytes of the text's start that match the byte-order mark so far; they are held back
    // until the mark is complete or proves to be text.
    std::size_t markBytesSeen_ = 0;
    bool pastMark_ = false;
};

}  // namespace dmg
