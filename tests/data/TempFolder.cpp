/*
 * Gives each test its own scratch folder, made by mkdtemp under the gtest temp dir and removed
 * with everything in it when the object is destroyed; files in it are written, read and listed by
 * bare name, and patternBytes supplies fill data.
 */
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dmg::test {

TempFolder::TempFolder() {
    // mkdtemp replaces the six X's in place, so path_ is taken from pattern only after the call
    // succeeds.
    std::string pattern = testing::TempDir() + "dmgdata.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code form of remove_all keeps a failed removal from throwing out of the
    // destructor.
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + name);
    }
}

Bytes TempFolder::read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + name);
    }
    // istreambuf_iterator copies every byte as it stands, skipping no whitespace.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TempFolder::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

Bytes patternBytes(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The i / 256 term matters: 7 * 256 is a multiple of 256, so without it i and i + 256
        // would get the same byte; with it, i = 0 gives 3 and i = 256 gives 4.
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 256 + 3) & 0xFF);
    }
    return bytes;
}

}  // namespace dmg::test
