#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dmg::test {

using Bytes = std::vector<std::uint8_t>;

// Where the folder lives. Memory puts it under /dev/shm when there is one, so that the many saves
// of a fuzz run or a soak never reach a disk.
enum class Storage { Disk, Memory };

// A fresh folder, removed with everything in it at the end. On disk it lives under $TEST_TMPDIR,
// $TMPDIR or /tmp, as the test runner's own temporary files do. Plain C++, no test framework, so
// that the fuzz targets can use it too.
class TempFolder {
  public:
    explicit TempFolder(const std::string& stem = "dmgtest", Storage storage = Storage::Disk);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // An empty name gives the folder with a trailing separator.
    std::string path(const std::string& name) const { return path_ + "/" + name; }

    void write(const std::string& name, std::span<const std::uint8_t> bytes) const;
    void write(const std::string& name, std::string_view bytes) const;
    // Empty when the file cannot be read.
    Bytes read(const std::string& name) const;
    std::string readText(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Names in the folder, or in a folder inside it, sorted: shows a temporary file that a save
    // left behind.
    std::vector<std::string> entries(const std::string& folder = {}) const;

  private:
    std::string path_;
};

}  // namespace dmg::test
