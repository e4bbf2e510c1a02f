#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dmg::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the test temp dir, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string path(const std::string& name) const { return path_ + "/" + name; }

    void write(const std::string& name, const Bytes& bytes) const;
    Bytes read(const std::string& name) const;
    // Names in the folder, sorted; shows any temporary file a save left behind.
    std::vector<std::string> entries() const;

  private:
    std::string path_;
};

// Distinct bytes everywhere, so that any byte moved, lost or zeroed shows.
Bytes patternBytes(std::size_t size);

}  // namespace dmg::test
