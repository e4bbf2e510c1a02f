#include "CaptionFile.h"

#include <cstdint>
#include <string_view>

#include "CaptionEncoding.h"
#include "CaptionPlacer.h"
#include "data/Error.h"
#include "data/FileReading.h"
#include "data/PosixFileSystem.h"

namespace dmg {

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;

}  // namespace

std::vector<std::string> readCaptionCells(FileSystem& files, const std::string& path,
                                          std::size_t cellCount) {
    // A folder, FIFO or device is no caption file: the file layer's open refuses them without
    // waiting, also one swapped in after the existence check.
    const Error cannotOpen("Cannot open file " + path);
    if (!files.isExistingFile(path)) {
        throw cannotOpen;
    }
    const FileResult opened = files.openForReading(path);
    if (opened.error != 0) {
        throw cannotOpen;
    }
    const OpenFile file(files, static_cast<int>(opened.value));
    CaptionPlacer placer(cellCount);
    std::vector<std::uint8_t> chunk(kChunkSize);
    for (bool wanted = true; wanted;) {
        const ReadOutcome read = readUpTo(files, file.fd(), chunk);
        if (read.error != 0) {
            throw Error("I/O error " + std::to_string(read.error));
        }
        const std::string_view bytes(reinterpret_cast<const char*>(chunk.data()), read.count);
        wanted = placer.feed(bytes) && read.count == chunk.size();  // a short chunk is the end
    }
    return captionsAsUtf8(placer.finish());
}

std::vector<std::string> readCaptionCells(const std::string& path, std::size_t cellCount) {
    return readCaptionCells(posixFileSystem(), path, cellCount);
}

}  // namespace dmg
