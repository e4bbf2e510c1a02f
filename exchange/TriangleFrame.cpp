/*
 * Turns triangles into the frame bytes and back. The writer hands out the 16-byte header and then
 * the coordinates: straight from the mesh's storage on a little-endian machine, otherwise as a
 * converted copy. TriangleFrameReader is driven by its caller, who asks room() where to put bytes,
 * copies them there and reports how many with arrived(). The header fills first, and its check
 * sizes the coordinate vector that the triangle bytes then land in. finish() checks that nothing
 * is missing, fixes the byte order where needed and refuses any value that is not finite;
 * readTriangleFrame runs that loop over one buffer.
 */
#include "exchange/TriangleFrame.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "data/Error.h"

namespace dmg::exchange {

namespace {

constexpr std::uint8_t kMagic[4] = {'D', 'M', 'G', 'T'};
constexpr std::size_t kVersionAt = 4;
constexpr std::size_t kCountAt = 8;
// 36 bytes a triangle: nine 32-bit floats.
constexpr std::size_t kTriangleBytes = 9 * sizeof(float);

template <typename Unsigned>
void putLittleEndian(std::uint8_t* at, Unsigned value) {
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
        // Lowest byte first: the 32-bit value 1 is stored as 01 00 00 00.
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

template <typename Unsigned>
Unsigned getLittleEndian(const std::uint8_t* at) {
    Unsigned value = 0;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
        // The byte is widened to Unsigned before the shift, so that shifts of 32 to 56 for a
        // 64-bit value are not done in int.
        value |= static_cast<Unsigned>(Unsigned{at[i]} << (8 * i));
    }
    return value;
}

// A value is finite unless all its exponent bits are set.
bool allFinite(const std::vector<float>& values) {
    constexpr std::uint32_t kExponent = 0x7F800000;
    std::uint32_t nonFinite = 0;
    for (const float value : values) {
        // Ors one 0-or-1 flag per value with no branch and no early exit; infinities and NaNs
        // alike have every exponent bit set.
        nonFinite |= static_cast<std::uint32_t>((std::bit_cast<std::uint32_t>(value) & kExponent) ==
                                                kExponent);
    }
    return nonFinite == 0;
}

[[noreturn]] void refuse(const std::string& reason) {
    throw dmg::Error("the triangle data " + reason);
}

// The whole length of the frame whose header this is, its magic, version and count checked.
std::size_t frameLength(std::span<const std::uint8_t> header) {
    if (header.size() < kFrameHeaderSize) {
        refuse("ends within its header");
    }
    if (std::memcmp(header.data(), kMagic, sizeof kMagic) != 0) {
        refuse("does not start with its magic");
    }
    const auto version = getLittleEndian<std::uint32_t>(header.data() + kVersionAt);
    if (version != kFrameVersion) {
        refuse("has version " + std::to_string(version) + ", not " + std::to_string(kFrameVersion));
    }
    const auto count = getLittleEndian<std::uint64_t>(header.data() + kCountAt);
    // Checked before the multiplication below, so the length cannot overflow: the most triangles
    // make 16 + 8 Mi × 36 bytes, about 302 MB.
    if (count > kMostFrameTriangles) {
        refuse("has " + std::to_string(count) + " triangles, more than the " +
               std::to_string(kMostFrameTriangles) + " a mesh may have");
    }
    // For example, a count of 2 gives 16 + 72 = 88 bytes.
    return kFrameHeaderSize + static_cast<std::size_t>(count) * kTriangleBytes;
}

}  // namespace

void writeTriangleFrame(const MeshTriangles& mesh,
                        const std::function<void(std::span<const std::uint8_t>)>& write) {
    const std::size_t count = mesh.triangleCount();
    std::uint8_t header[kFrameHeaderSize];
    std::memcpy(header, kMagic, sizeof kMagic);
    putLittleEndian<std::uint32_t>(header + kVersionAt, kFrameVersion);
    putLittleEndian<std::uint64_t>(header + kCountAt, count);
    write(header);
    // On a little-endian machine the floats' bytes in memory already are the frame's layout, so
    // nothing is copied.
    if constexpr (std::endian::native == std::endian::little) {
        write({reinterpret_cast<const std::uint8_t*>(mesh.coordinates.data()),
               count * kTriangleBytes});
        return;
    }
    // Otherwise each float's bit pattern is written lowest byte first into a buffer of the same
    // length.
    std::vector<std::uint8_t> values(count * kTriangleBytes);
    for (std::size_t i = 0; i < count * 9; ++i) {
        putLittleEndian(values.data() + i * sizeof(float),
                        std::bit_cast<std::uint32_t>(mesh.coordinates[i]));
    }
    write(values);
}

std::vector<std::uint8_t> writeTriangleFrame(const MeshTriangles& mesh) {
    std::vector<std::uint8_t> frame;
    frame.reserve(kFrameHeaderSize + mesh.triangleCount() * kTriangleBytes);
    writeTriangleFrame(mesh, [&](std::span<const std::uint8_t> piece) {
        frame.insert(frame.end(), piece.begin(), piece.end());
    });
    return frame;
}

std::span<std::uint8_t> TriangleFrameReader::room() {
    // The part of the header not yet filled.
    if (headerFilled_ < kFrameHeaderSize) {
        return std::span(header_).subspan(headerFilled_);
    }
    if (trianglesFilled_ < triangleBytes_) {
        // The rest of the coordinate vector, seen as bytes; arrived() sized it once the header was
        // complete.
        return std::span(reinterpret_cast<std::uint8_t*>(mesh_.coordinates.data()), triangleBytes_)
            .subspan(trianglesFilled_);
    }
    // One spare byte once everything has arrived, so that room() is never empty; any byte written
    // there makes arrived() throw.
    return std::span(&beyondTheEnd_, 1);
}

void TriangleFrameReader::arrived(std::size_t count) {
    if (headerFilled_ < kFrameHeaderSize) {
        headerFilled_ += count;
        // The header is checked only once it is whole; a count of 0 leaves no triangle bytes, so
        // the next room is the spare byte.
        if (headerFilled_ == kFrameHeaderSize) {
            triangleBytes_ = frameLength(header_) - kFrameHeaderSize;
            mesh_.coordinates.resize(triangleBytes_ / sizeof(float));
        }
    } else if (trianglesFilled_ < triangleBytes_) {
        trianglesFilled_ += count;
    } else if (count > 0) {
        // Zero bytes after the last triangle are accepted, so an empty read at the end is
        // harmless.
        refuse("goes on after its last triangle");
    }
}

MeshTriangles TriangleFrameReader::finish() {
    if (headerFilled_ < kFrameHeaderSize) {
        refuse("ends within its header");
    }
    if (trianglesFilled_ < triangleBytes_) {
        // Whole triangles only: 100 bytes of five triangles read "ends after 2 of its 5
        // triangles".
        refuse("ends after " + std::to_string(trianglesFilled_ / kTriangleBytes) + " of its " +
               std::to_string(triangleBytes_ / kTriangleBytes) + " triangles");
    }
    std::vector<float>& values = mesh_.coordinates;
    if constexpr (std::endian::native != std::endian::little) {
        // The bytes sit in frame order; each float is rebuilt in place from its little-endian
        // bytes.
        for (float& value : values) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
            value = std::bit_cast<float>(getLittleEndian<std::uint32_t>(bytes));
        }
    }
    // One pass that the compiler can vectorise tells whether any value is no finite number;
    // only then is its triangle looked for.
    if (!allFinite(values)) {
        const auto bad = std::find_if(values.begin(), values.end(),
                                      [](float value) { return !std::isfinite(value); });
        // The value's index divided by 9, plus one, is the triangle's number: value 20 lies in
        // triangle 3.
        refuse("has a coordinate that is no finite number in triangle " +
               std::to_string((bad - values.begin()) / 9 + 1));
    }
    // The coordinates are moved out; the reader is spent afterwards.
    return std::move(mesh_);
}

MeshTriangles readTriangleFrame(std::span<const std::uint8_t> bytes) {
    TriangleFrameReader reader;
    // Each pass fills as much of the current room as the bytes allow; too many bytes reach the
    // spare byte and throw, too few leave finish() to throw.
    while (!bytes.empty()) {
        const std::span<std::uint8_t> room = reader.room();
        const std::size_t count = std::min(room.size(), bytes.size());
        std::memcpy(room.data(), bytes.data(), count);
        reader.arrived(count);
        bytes = bytes.subspan(count);
    }
    return reader.finish();
}

}  // namespace dmg::exchange
