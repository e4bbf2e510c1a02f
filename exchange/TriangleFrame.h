#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// The frame in pieces, in order, each handed to write: the header, then the coordinates, on a
// little-endian machine straight from the mesh's own storage.
void writeTriangleFrame(const MeshTriangles& mesh,
                        const std::function<void(std::span<const std::uint8_t>)>& write);
// The frame whole.
std::vector<std::uint8_t> writeTriangleFrame(const MeshTriangles& mesh);

// The checked reader of one frame as its bytes arrive, each piece read straight into its place:
// the header, then the triangles' own storage. A fault throws dmg::Error saying what is wrong
// with the triangle data: a header of an unknown magic or version or of more than
// kMostFrameTriangles triangles once it is complete, a byte after the last triangle as it
// arrives, a frame cut short or a coordinate that is no finite number at the end.
class TriangleFrameReader {
  public:
    // Where the next bytes go; never empty.
    std::span<std::uint8_t> room();
    // That many bytes of room() have been filled.
    void arrived(std::size_t count);
    // The triangles, once every byte has arrived.
    MeshTriangles finish();

  private:
    std::uint8_t header_[kFrameHeaderSize] = {};
    std::size_t headerFilled_ = 0;
    MeshTriangles mesh_;
    std::size_t triangleBytes_ = 0;
    std::size_t trianglesFilled_ = 0;
    std::uint8_t beyondTheEnd_ = 0;
};

// The triangles of exactly one frame, through the reader above.
MeshTriangles readTriangleFrame(std::span<const std::uint8_t> bytes);

}  // namespace dmg::exchange
