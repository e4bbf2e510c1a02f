/*
 * Writes and reads the binary glTF container. glbFile lays out the 12-byte header, a JSON chunk
 * and an optional BIN chunk. readGlbChunks checks such bytes and returns views of the chunks.
 * Every word is a 32-bit little-endian number, written one byte at a time by appendWord and read
 * back by wordAt, so the host's byte order plays no part. Chunk lengths are padded to multiples of
 * four, and the header's total length includes that padding.
 */
#include "GlbContainer.h"

#include <cstdint>

#include "data/Error.h"

namespace dmg::exchange {

namespace {

constexpr std::string_view kMagic = "glTF";
constexpr std::uint32_t kVersion = 2;
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON" read as a little-endian number
constexpr std::uint32_t kBinChunk = 0x004E4942;   // "BIN\0"
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kChunkHeaderSize = 8;

void appendWord(std::string& out, std::uint32_t word) {
    // Low byte first: 2 becomes the bytes 02 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((word >> shift) & 0xFF);
    }
}

std::uint32_t wordAt(std::string_view bytes, std::size_t offset) {
    std::uint32_t word = 0;
    // Takes byte 3 first and shifts it up, so the bytes 02 00 00 00 give 2; the caller must make
    // sure four bytes exist from offset.
    for (int k = 3; k >= 0; --k) {
        word =
            (word << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(k)]);
    }
    return word;
}

std::size_t paddedSize(std::size_t size) {
    // Rounds up to a multiple of four: 13 gives 16, 16 stays 16 and 0 stays 0.
    return (size + 3) / 4 * 4;
}

void appendChunk(std::string& out, std::uint32_t type, std::string_view data, char padding) {
    // The length written is the padded one, so a reader can step from one chunk to the next by
    // that length alone.
    appendWord(out, static_cast<std::uint32_t>(paddedSize(data.size())));
    appendWord(out, type);
    out += data;
    out.append(paddedSize(data.size()) - data.size(), padding);
}

[[noreturn]] void refuse(const std::string& why) {
    throw Error("not a valid binary glTF file: " + why);
}

}  // namespace

bool hasGlbMagic(std::string_view bytes) {
    return bytes.starts_with(kMagic);
}

std::string glbFile(std::string_view json, std::string_view bin) {
    std::string out(kMagic);
    appendWord(out, kVersion);
    // For a 13-byte JSON text and no bin: 12 + 8 + 16 = 36.
    std::size_t length = kHeaderSize + kChunkHeaderSize + paddedSize(json.size());
    if (!bin.empty()) {
        length += kChunkHeaderSize + paddedSize(bin.size());
    }
    appendWord(out, static_cast<std::uint32_t>(length));
    appendChunk(out, kJsonChunk, json, ' ');
    if (!bin.empty()) {
        appendChunk(out, kBinChunk, bin, '\0');
    }
    return out;
}

GlbChunks readGlbChunks(std::string_view bytes) {
    // A file that is too short and one without the magic get the same message.
    if (bytes.size() < kHeaderSize || !hasGlbMagic(bytes)) {
        refuse("the header is cut short");
    }
    if (const std::uint32_t version = wordAt(bytes, 4); version != kVersion) {
        refuse("container version " + std::to_string(version) + ", not 2");
    }
    const std::uint32_t length = wordAt(bytes, 8);
    // The length is checked before substr, so the container view never reaches past the given
    // bytes.
    if (length > bytes.size()) {
        refuse("the header gives " + std::to_string(length) + " bytes, the file has " +
               std::to_string(bytes.size()));
    }
    // Bytes after the length the header gives are not part of the container.
    const std::string_view container = bytes.substr(0, length);
    GlbChunks chunks;
    bool sawJson = false;
    for (std::size_t at = kHeaderSize; at < container.size();) {
        // The checks compare against container.size() - at rather than adding to at, and at never
        // exceeds the size here, so no sum can overflow.
        if (container.size() - at < kChunkHeaderSize) {
            refuse("a chunk header is cut short");
        }
        const std::uint32_t size = wordAt(container, at);
        const std::uint32_t type = wordAt(container, at + 4);
        at += kChunkHeaderSize;
        if (size > container.size() - at) {
            refuse("a chunk of " + std::to_string(size) + " bytes runs past the end");
        }
        const std::string_view data = container.substr(at, size);
        at += size;
        if (!sawJson) {
            if (type != kJsonChunk) {
                refuse("the first chunk is not JSON");
            }
            chunks.json = data;
            sawJson = true;
        } else if (type == kBinChunk && !chunks.bin) {
            chunks.bin = data;
        } else if (type == kJsonChunk || type == kBinChunk) {
            refuse("a second JSON or BIN chunk");
        }
    }
    if (!sawJson) {
        refuse("no JSON chunk");
    }
    return chunks;
}

}  // namespace dmg::exchange
