#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/DamageImage.h"

namespace dmg::cli::testing {

struct ToolResult {
    int status = -1;  // the exit status; 128 + the signal when a signal ended the tool
    std::string out;
    std::string err;
};

// Runs the built dmgtool with these arguments and collects what it printed.
ToolResult RunTool(const std::vector<std::string>& args);

// A fresh folder, removed with everything in it when the test ends.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path of name inside the folder.
    std::string file(const std::string& name) const;

  private:
    std::filesystem::path path_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
void WriteImage(const std::string& path, const DamageImage& image);
std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);
std::string ImageBytes(const DamageImage& image);

// An image that uses every kind of value: a patterned header, bytes 0, 200 and 255, in-use and
// unused records, negative zero, denormals, infinities, quiet NaNs with payloads, and plain
// values in every single field. No signalling NaN, so that the grid can show all of it.
DamageImage VariedImage();

// Bits of well-known singles.
inline constexpr std::uint32_t kQuietNan = 0x7FC12345;
inline constexpr std::uint32_t kNegativeQuietNan = 0xFFC00000;
inline constexpr std::uint32_t kSignallingNan = 0x7F800001;
inline constexpr std::uint32_t kNegativeSignallingNan = 0xFF912345;
inline constexpr std::uint32_t kPlusInfinity = 0x7F800000;
inline constexpr std::uint32_t kMinusInfinity = 0xFF800000;
inline constexpr std::uint32_t kNegativeZero = 0x80000000;
inline constexpr std::uint32_t kSmallestDenormal = 0x00000001;
inline constexpr std::uint32_t kLargestNegativeDenormal = 0x807FFFFF;

}  // namespace dmg::cli::testing
