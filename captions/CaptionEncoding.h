#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dmg {

// The captions of one file as UTF-8. A file whose captions are all valid UTF-8 is taken as it
// is; any other is Windows-1252 text, the code page in which caption files were written on the
// editor's home platform, and every one of its bytes is one character. The whole file is read
// one way, never line by line.
std::vector<std::string> captionsAsUtf8(std::vector<std::string> cells);

// How much of bytes is valid UTF-8, counted in whole characters from the start; cutShort tells
// whether the scan stopped at a character whose last bytes are missing rather than at a byte
// that cannot stand there.
struct Utf8Prefix {
    std::size_t length = 0;
    bool cutShort = false;
};
Utf8Prefix validUtf8Prefix(std::string_view bytes);

// Windows-1252 text as UTF-8, each byte one code point. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same number,
// as Windows reads them.
std::string windows1252ToUtf8(std::string_view bytes);

}  // namespace dmg
