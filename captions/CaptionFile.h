#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dmg {

class FileSystem;

// Reads a caption file for a line of cellCount cells. Returns exactly cellCount texts in UTF-8:
// the non-empty lines of the file in order (line ends CR, LF or CR LF; the text ends at its
// first NUL; a leading byte-order mark is skipped), the rest empty; surplus lines are dropped.
// The lines are found in the bytes, then decoded as UTF-8 or Windows-1252 (captionsAsUtf8). Reading
// stops once every cell is filled, and a line keeps only its first 4096 bytes, so memory stays
// bounded whatever the file holds. A file that cannot be opened, or that is no regular file (a
// folder, FIFO or device), throws dmg::Error "Cannot open file " + path, path as passed; a failed
// read throws "I/O error N".
std::vector<std::string> readCaptionCells(const std::string& path, std::size_t cellCount);
// The same through a given file layer (tests make its calls fail).
std::vector<std::string> readCaptionCells(FileSystem& files, const std::string& path,
                                          std::size_t cellCount);

}  // namespace dmg
