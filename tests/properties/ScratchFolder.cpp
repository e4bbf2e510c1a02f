/*
 * Makes a uniquely named scratch folder, writes and reads whole files in it, and lists its
 * entries. Destroying the object removes the folder and everything in it.
 */
#include "ScratchFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace dmg::robust {

namespace {

std::string baseFolder() {
    std::error_code error;
    // The error code keeps a failed check from throwing; a failure counts as no /dev/shm.
    if (std::filesystem::is_directory("/dev/shm", error)) {
        return "/dev/shm";
    }
    const char* temporary = std::getenv("TMPDIR");
    // An empty TMPDIR is treated as unset.
    return temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& stem) {
    std::string pattern = baseFolder() + "/" + stem + ".XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, so pattern holds the created path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch folder from " + pattern);
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Removal errors are ignored, so the destructor does not throw.
    std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::write(const std::string& name, std::span<const std::uint8_t> bytes) const {
    // trunc drops any earlier content of the file.
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path(name));
    }
}

Bytes ScratchFolder::read(const std::string& name) const {
    // Opened at the end so that tellg gives the file size.
    std::ifstream in(path(name), std::ios::binary | std::ios::ate);
    if (!in) {
        return {};
    }
    Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed read also returns empty, so an unreadable file looks like an empty one.
    return in ? bytes : Bytes{};
}

bool ScratchFolder::exists(const std::string& name) const {
    std::error_code error;
    return std::filesystem::exists(path(name), error);
}

std::vector<std::string> ScratchFolder::entries() const {
    std::vector<std::string> names;
    // Without an error code, the iterator throws if the folder cannot be read.
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted so that a comparison with a fixed list does not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace dmg::robust
