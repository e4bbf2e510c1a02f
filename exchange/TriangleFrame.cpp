#include "exchange/TriangleFrame.h"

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
constexpr std::size_t kTriangleBytes = 9 * sizeof(float);

template <typename Unsigned>
void putLittleEndian(std::uint8_t* at, Unsigned value) {
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

template <typename Unsigned>
Unsigned getLittleEndian(const std::uint8_t* at) {
    Unsigned value = 0;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
        value |= static_cast<Unsigned>(Unsigned{at[i]} << (8 * i));
    }
    return value;
}

[[noreturn]] void refuse(const std::string& reason) {
    throw dmg::Error("the triangle data " + reason);
}

}  // namespace

std::vector<std::uint8_t> writeTriangleFrame(const MeshTriangles& mesh) {
    const std::size_t count = mesh.triangleCount();
    std::vector<std::uint8_t> frame(kFrameHeaderSize + count * kTriangleBytes);
    std::memcpy(frame.data(), kMagic, sizeof kMagic);
    putLittleEndian<std::uint32_t>(frame.data() + kVersionAt, kFrameVersion);
    putLittleEndian<std::uint64_t>(frame.data() + kCountAt, count);
    std::uint8_t* at = frame.data() + kFrameHeaderSize;
    for (std::size_t i = 0; i < count * 9; ++i, at += sizeof(float)) {
        putLittleEndian(at, std::bit_cast<std::uint32_t>(mesh.coordinates[i]));
    }
    return frame;
}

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
    if (count > kMostFrameTriangles) {
        refuse("has " + std::to_string(count) + " triangles, more than the " +
               std::to_string(kMostFrameTriangles) + " a mesh may have");
    }
    return kFrameHeaderSize + static_cast<std::size_t>(count) * kTriangleBytes;
}

MeshTriangles readTriangleFrame(std::span<const std::uint8_t> bytes) {
    const std::size_t length = frameLength(bytes);
    const std::size_t count = (length - kFrameHeaderSize) / kTriangleBytes;
    if (bytes.size() < length) {
        refuse("ends after " + std::to_string((bytes.size() - kFrameHeaderSize) / kTriangleBytes) +
               " of its " + std::to_string(count) + " triangles");
    }
    if (bytes.size() > length) {
        refuse("has " + std::to_string(bytes.size() - length) + " bytes after its last triangle");
    }
    MeshTriangles mesh;
    mesh.coordinates.resize(count * 9);
    const std::uint8_t* at = bytes.data() + kFrameHeaderSize;
    for (std::size_t i = 0; i < count * 9; ++i, at += sizeof(float)) {
        const float value = std::bit_cast<float>(getLittleEndian<std::uint32_t>(at));
        if (!std::isfinite(value)) {
            refuse("has a coordinate that is no finite number in triangle " +
                   std::to_string(i / 9 + 1));
        }
        mesh.coordinates[i] = value;
    }
    return mesh;
}

}  // namespace dmg::exchange
