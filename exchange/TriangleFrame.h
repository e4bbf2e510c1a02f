#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dmg::exchange {

// Triangles in model axes (X, Y, Z with Z up, model units): x, y, z of each corner in turn,
// nine values a triangle.
struct MeshTriangles {
    std::vector<float> coordinates;

    std::size_t triangleCount() const { return coordinates.size() / 9; }
    bool operator==(const MeshTriangles&) const = default;
};

// The framed form in which the mesh reader hands triangles to the program that asked for them:
// a header of 16 bytes (the magic "DMGT", the version as a 32-bit and the triangle count as a
// 64-bit little-endian integer), then the nine coordinates of each triangle as little-endian
// 32-bit floats. Nothing follows the last triangle.
inline constexpr std::size_t kFrameHeaderSize = 16;
inline constexpr std::uint32_t kFrameVersion = 1;
// Enough for any aircraft (a detailed one has a few hundred thousand triangles); the picture of
// more would take seconds, and their coordinates alone 300 MB.
inline constexpr std::uint64_t kMostFrameTriangles = std::uint64_t{8} << 20;

std::vector<std::uint8_t> writeTriangleFrame(const MeshTriangles& mesh);

// The whole length of the frame whose header starts the bytes, checked: at least
// kFrameHeaderSize bytes of a known magic and version and at most kMostFrameTriangles. A fault
// throws dmg::Error saying what is wrong with the triangle data.
std::size_t frameLength(std::span<const std::uint8_t> header);

// The triangles of exactly one frame, every value finite; any fault of the header, a frame cut
// short, bytes after it or a coordinate that is no finite number throws dmg::Error.
MeshTriangles readTriangleFrame(std::span<const std::uint8_t> bytes);

}  // namespace dmg::exchange
