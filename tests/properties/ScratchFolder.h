#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dmg::robust {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder, removed with everything in it at the end. Under /dev/shm when there is one,
// so that the many saves of a fuzz run or a soak stay in memory; else under $TMPDIR or /tmp.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& stem);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string path(const std::string& name) const { return path_ + "/" + name; }

    void write(const std::string& name, std::span<const std::uint8_t> bytes) const;
    // Empty when the file cannot be read.
    Bytes read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Names in the folder, sorted: shows a temporary file that a save left behind.
    std::vector<std::string> entries() const;

  private:
    std::string path_;
};

}  // namespace dmg::robust
