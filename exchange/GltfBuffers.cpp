/*
 * Supplies the bytes of a glTF document's buffers and limits where they may come from.
 * GltfBuffers::bytes finds the buffer entry and returns a cached copy from loaded_ if there is
 * one. Otherwise it serves buffer 0 from the BIN chunk when that buffer has no URI, or calls load,
 * which decodes a base64 data: URI or hands the URI to readFile. readFile accepts only names that
 * pass relativeFileName, resolves links with realpath, refuses any file that ends up outside the
 * document's folder, and charges each file read against budget_. The returned views stay valid as
 * long as this object and the BIN chunk's bytes exist.
 */
#include "GltfBuffers.h"

#include <cstdlib>
#include <memory>
#include <span>

#include "Base64.h"
#include "ValueText.h"
#include "data/Error.h"
#include "data/FileError.h"
#include "data/FileReading.h"
#include "data/PosixFileSystem.h"

namespace dmg::exchange::gltf {

namespace {

constexpr std::string_view kDataScheme = "data:";
constexpr std::string_view kBase64Mark = ";base64";

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string percentDecoded(std::string_view uri) {
    std::string decoded;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            decoded += uri[i];
            continue;
        }
        // The check i + 2 < size makes sure both digits lie inside the URI before either is read,
        // so a URI ending in "%4" throws. "%20" gives 2 * 16 + 0 = 32, a blank.
        const int high = i + 2 < uri.size() ? hexValue(uri[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(uri[i + 2]) : -1;
        if (low < 0) {
            throw Error("the URI " + quoteForMessage(uri) + " has a \"%\" without two hex digits");
        }
        decoded += static_cast<char>(high * 16 + low);
        // Skips the two digits just used, so a decoded "%" is not decoded again: "%2541" gives
        // "%41".
        i += 2;
    }
    return decoded;
}

// A scheme is letters, digits, "+", "-" and "." before the first ":", starting with a letter.
bool hasScheme(std::string_view uri) {
    const std::size_t colon = uri.find(':');
    // A "/" before the colon makes the colon part of a path, as in "dir/a:b", so there is no
    // scheme; a colon at position 0 has no scheme before it.
    if (colon == std::string_view::npos || colon == 0 || uri.find('/') < colon) {
        return false;
    }
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isLetter(uri[0])) {
        return false;
    }
    for (const char c : uri.substr(1, colon - 1)) {
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

bool hasParentStep(std::string_view path) {
    // start may equal path.size(), so a trailing empty segment is still looked at. "a/../b" splits
    // into "a", "..", "b". Only a whole segment of exactly ".." counts, so "..a" passes.
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// The path with every link followed, or nullopt where it leads to nothing.
std::optional<std::string> realPath(const std::string& path) {
    // realpath called with a null buffer returns memory from malloc, which the unique_ptr hands to
    // free.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (resolved == nullptr) {
        return std::nullopt;
    }
    return std::string(resolved.get());
}

bool liesInside(const std::string& path, const std::string& folder) {
    // The added "/" keeps "/m/models2/x" from counting as inside "/m/models"; the size test
    // rejects a path equal to the prefix.
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    return path.starts_with(prefix) && path.size() > prefix.size();
}

// The whole of a regular file of at most limit bytes; nullopt when it is longer.
std::optional<std::string> fileBytes(const std::string& path, std::size_t limit) {
    FileSystem& files = posixFileSystem();
    const FileResult opened = files.openForReading(path);
    if (opened.error != 0) {
        throw Error(fileErrorMessage(opened.error, FileAccess::Reading));
    }
    OpenFile file(files, static_cast<int>(opened.value));
    const FileStatus status = files.statusOf(file.fd());
    if (status.error != 0) {
        throw Error(fileErrorMessage(status.error, FileAccess::Reading));
    }
    // The size is compared with the remaining budget before any byte is read, so a file that is
    // too large costs no reading.
    if (static_cast<std::uint64_t>(status.size) > limit) {
        return std::nullopt;
    }
    // Only the size statusOf reported is asked for, so bytes the file gained since then are not
    // read.
    std::string bytes(static_cast<std::size_t>(status.size), '\0');
    const ReadOutcome read = readUpTo(
        files, file.fd(), std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
    if (read.error != 0) {
        throw Error(fileErrorMessage(read.error, FileAccess::Reading));
    }
    // A file cut short while it was read is no file to take buffers from.
    if (read.count != bytes.size()) {
        throw Error(msg::kReadBeyondEnd);
    }
    return bytes;
}

std::string decodeDataUri(std::string_view uri, const std::string& name) {
    const std::size_t comma = uri.find(',');
    // Only the part before the first comma is checked for a ";base64" ending:
    // "data:application/octet-stream;base64,AAAA" passes, and "data:,text" does not.
    if (comma == std::string_view::npos || !uri.substr(0, comma).ends_with(kBase64Mark)) {
        refuse(name, "its data: URI is not in base64");
    }
    std::optional<std::string> bytes = base64Decode(uri.substr(comma + 1));
    if (!bytes) {
        refuse(name, "its data: URI is not valid base64");
    }
    return std::move(*bytes);
}

}  // namespace

std::string relativeFileName(std::string_view uri) {
    // The scheme test looks at the raw URI, so an encoded colon such as "%3A" never forms a
    // scheme; after decoding it is just part of a relative name.
    if (hasScheme(uri)) {
        throw Error("the URI " + quoteForMessage(uri) + " is no relative file name");
    }
    const std::string name = percentDecoded(uri);
    // A NUL is refused because the name goes on to realpath as a C string, which would end at the
    // NUL.
    if (name.empty() || name.find('\0') != std::string::npos) {
        throw Error("the URI " + quoteForMessage(uri) + " names no file");
    }
    if (name.starts_with('/')) {
        throw Error("the URI " + quoteForMessage(uri) +
                    " is an absolute path; buffers are read only beside the file");
    }
    // These checks run on the decoded name, so "%2E%2E/x" is caught as a ".." step.
    if (hasParentStep(name)) {
        throw Error("the URI " + quoteForMessage(uri) +
                    " steps out with \"..\"; buffers are read only beside the file");
    }
    return name;
}

GltfBuffers::GltfBuffers(const Json& document, std::optional<std::string_view> bin,
                         std::string folder, std::size_t budget)
    : document_(document), bin_(bin), folder_(std::move(folder)), budget_(budget) {}

std::string_view GltfBuffers::bytes(std::uint64_t index, const std::string& where) {
    const Json& buffer = element(document_, "buffers", index, where);
    const std::string name = elementName("buffers", index);
    // byteLength is required on every call, whether or not the buffer is already cached.
    const std::uint64_t byteLength = requiredWhole(buffer, "byteLength", name);
    if (const auto found = loaded_.find(index); found != loaded_.end()) {
        return found->second;
    }
    // The BIN chunk belongs to the first buffer, when that one has no URI.
    if (index == 0 && bin_ && findMember(buffer, "uri") == nullptr) {
        if (bin_->size() < byteLength) {
            refuse(name, "its byteLength is " + std::to_string(byteLength) +
                             ", but the BIN chunk holds " + std::to_string(bin_->size()) +
                             " bytes");
        }
        // This is a view into the BIN chunk itself, with no copy, so nothing goes into loaded_ or
        // against the budget; bytes past byteLength, such as padding, are left out.
        return bin_->substr(0, byteLength);
    }
    std::string bytes = load(buffer, name);
    if (bytes.size() < byteLength) {
        refuse(name, "its byteLength is " + std::to_string(byteLength) + ", but it holds " +
                         std::to_string(bytes.size()) + " bytes");
    }
    // Drops surplus bytes so the view holds exactly byteLength bytes: a 16-byte file with a
    // byteLength of 13 gives 13.
    bytes.resize(byteLength);
    // The bytes move into the map and the view points at the map's copy; std::map nodes do not
    // move when later buffers are added.
    return loaded_.emplace(index, std::move(bytes)).first->second;
}

std::string GltfBuffers::load(const Json& buffer, const std::string& name) {
    const std::optional<std::string> uri = optionalString(buffer, "uri", name);
    if (!uri) {
        refuse(name, "it has no URI and is no binary file's BIN chunk");
    }
    // data: URIs are decoded in memory and take nothing from the budget.
    if (uri->starts_with(kDataScheme)) {
        return decodeDataUri(*uri, name);
    }
    return readFile(*uri, name);
}

std::string GltfBuffers::readFile(const std::string& uri, const std::string& name) {
    std::string relative;
    try {
        relative = relativeFileName(uri);
    } catch (const Error& fault) {
        refuse(name, fault.what());
    }
    // An empty folder stands for the current directory.
    const std::string folderName = folder_.empty() ? "." : folder_;
    const std::optional<std::string> folder = realPath(folderName);
    // Both the folder and the file go through realpath, so links and "." steps are resolved on
    // both sides before liesInside compares them as plain strings.
    const std::optional<std::string> file = realPath(folderName + "/" + relative);
    if (!folder || !file) {
        refuse(name, "the file " + quoteForMessage(relative) + " is not there");
    }
    if (!liesInside(*file, *folder)) {
        refuse(name, "the file " + quoteForMessage(relative) +
                         " leads out of the folder through a link; buffers are read only "
                         "beside the file");
    }
    std::optional<std::string> bytes;
    try {
        bytes = fileBytes(*file, budget_);
    } catch (const Error& fault) {
        refuse(name, "the file " + quoteForMessage(relative) + ": " + fault.what());
    }
    if (!bytes) {
        refuse(name, "the file " + quoteForMessage(relative) +
                         " passes what the buffer files of one import may hold together");
    }
    // Only files actually read are charged, and fileBytes refused anything above budget_, so the
    // budget cannot go below zero. Caching is by index, so two buffers naming the same file are
    // charged twice.
    budget_ -= bytes->size();
    return std::move(*bytes);
}

}  // namespace dmg::exchange::gltf
