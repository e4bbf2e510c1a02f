/*
 * Reads, recognises, imports and exports glTF hit-box files through the file layer. Each
 * dmg::Error is rethrown with the path in front of its message. A dropped file is first sniffed
 * from its first 64 KiB. Only then is it read up to one byte past the glTF size limit, so that
 * importHitBoxScene can refuse a file that is too large. Export builds the whole scene in memory
 * before anything is written. It then saves the scene without waiting on another program's lock.
 */
#include "HitBoxFiles.h"

#include <cstdint>
#include <optional>

#include "data/Error.h"
#include "data/FileReading.h"
#include "data/FileSystem.h"
#include "data/PathParts.h"
#include "data/Save.h"
#include "exchange/GltfExport.h"
#include "exchange/GltfImport.h"

namespace dmg::ui {

namespace {

// The first chunk of a file tells whether it may be a glTF file.
constexpr std::size_t kFirstChunk = 64 * 1024;

// At most count bytes from the start of path.
std::string readStart(FileSystem& files, const std::string& path, std::size_t count) {
    // Checked first, so a missing file gets its own message rather than the read's system text.
    if (!files.isExistingFile(path)) {
        throw Error(path + " does not exist");
    }
    try {
        return readFileStart(files, path, count);
    } catch (const Error& fault) {
        throw Error(path + ": " + fault.what());
    }
}

}  // namespace

std::string readHitBoxFile(FileSystem& files, const std::string& path) {
    // With one byte past the limit, a file of exactly the limit reads whole, while a larger one
    // comes back longer than the limit and is refused on import.
    return readStart(files, path, exchange::kGltfSizeLimit + 1);
}

bool isHitBoxScene(std::string_view bytes) {
    if (!exchange::looksLikeGltf(bytes)) {
        return false;
    }
    return bytes.starts_with("glTF") || bytes.find("\"asset\"") != std::string_view::npos;
}

std::optional<std::string> readDroppedHitBoxScene(FileSystem& files, const std::string& path) {
    try {
        // The small first chunk keeps a large damage file from being read up to the full limit
        // only to be turned away. A file that passes is read again from the start.
        if (!exchange::looksLikeGltf(readStart(files, path, kFirstChunk))) {
            return std::nullopt;
        }
        std::string bytes = readHitBoxFile(files, path);
        if (!isHitBoxScene(bytes)) {
            return std::nullopt;
        }
        return bytes;
    } catch (const Error&) {
        return std::nullopt;
    }
}

DamageImage importHitBoxScene(const DamageImage& base, std::string_view bytes,
                              const std::string& path) {
    if (bytes.size() > exchange::kGltfSizeLimit) {
        throw Error(path + " is larger than 64 MiB, more than any hit-box file");
    }
    try {
        // A glTF text may take its buffers from files beside it.
        return exchange::importHitBoxes(base, bytes, folderOf(path)).image;
    } catch (const Error& fault) {
        throw Error(path + ": " + fault.what());
    }
}

void exportHitBoxScene(FileSystem& files, const DamageImage& image,
                       std::span<const std::string> captions, const std::string& path) {
    const std::optional<exchange::GltfFormat> format = exchange::gltfFormatOfName(path);
    if (!format) {
        throw Error(path + ": a hit-box file is named .glb (binary glTF) or .gltf (glTF text)");
    }
    std::string scene;
    try {
        // The scene is built before saveFile, so a fault in the image leaves the file on disk
        // untouched.
        scene = exchange::exportHitBoxes(image, captions, *format);
    } catch (const Error& fault) {
        throw Error(path + ": " + fault.what());
    }
    // Another program's lock fails the export at once, as it fails a save without waiting.
    try {
        saveFile(files, path,
                 std::span(reinterpret_cast<const std::uint8_t*>(scene.data()), scene.size()),
                 LockWait{});
    } catch (const NotFlushedError& fault) {
        throw NotFlushedError(path + ": " + fault.what());
    } catch (const Error& fault) {
        throw Error(path + ": " + fault.what());
    }
}

}  // namespace dmg::ui
