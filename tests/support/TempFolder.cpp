/*
 * Makes a fresh folder with mkdtemp, hands out paths inside it, writes and reads whole files in
 * binary, lists entries, and deletes the whole tree when the object is destroyed. The anonymous
 * helpers choose the base folder. Memory storage uses /dev/shm when it is a directory. Otherwise
 * the base is $TEST_TMPDIR, then $TMPDIR, then /tmp. Reads give an empty result on failure, while
 * the constructor and writes throw std::runtime_error.
 */
#include "TempFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dmg::test {

namespace {

// A lone "/" is kept so that the root stays the root; "/scratch//" becomes "/scratch", so the
// constructor's pattern gets exactly one separator.
std::string withoutTrailingSeparators(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

std::string diskFolder() {
    // TEST_TMPDIR wins over TMPDIR, and a variable set to an empty string counts as unset, so the
    // next one is tried.
    for (const char* variable : {"TEST_TMPDIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return withoutTrailingSeparators(value);
        }
    }
    return "/tmp";
}

std::string baseFolder(Storage storage) {
    std::error_code error;
    // The error_code overload keeps a failed check from throwing: it yields false and the disk
    // folder is used.
    if (storage == Storage::Memory && std::filesystem::is_directory("/dev/shm", error)) {
        return "/dev/shm";
    }
    return diskFolder();
}

template <typename Container>
Container readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    // istreambuf_iterator copies every byte up to end of file unformatted, NULs and line endings
    // included.
    Container bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Reaching end of file is normal, but a bad stream means the read failed, and that gives an
    // empty result just like a failed open.
    return in.bad() ? Container{} : bytes;
}

}  // namespace

TempFolder::TempFolder(const std::string& stem, Storage storage) {
    std::string pattern = baseFolder(storage) + "/" + stem + ".XXXXXX";
    // mkdtemp replaces the six X in place, which is why the pattern is passed as writable data and
    // then kept as the path.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Errors are swallowed so the destructor never throws; anything that cannot be removed is left
    // behind.
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, std::span<const std::uint8_t> bytes) const {
    // Reinterprets the bytes as chars and forwards them to the string_view overload.
    write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TempFolder::write(const std::string& name, std::string_view bytes) const {
    // trunc replaces whatever an earlier write left in the file.
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failed open and a failed write both throw.
    if (!out) {
        throw std::runtime_error("cannot write " + path(name));
    }
}

Bytes TempFolder::read(const std::string& name) const {
    return readFile<Bytes>(path(name));
}

std::string TempFolder::readText(const std::string& name) const {
    return readFile<std::string>(path(name));
}

bool TempFolder::exists(const std::string& name) const {
    std::error_code error;
    return std::filesystem::exists(path(name), error);
}

std::vector<std::string> TempFolder::entries(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(folder.empty() ? path_ : path(folder))) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted because directory_iterator yields entries in no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace dmg::test
