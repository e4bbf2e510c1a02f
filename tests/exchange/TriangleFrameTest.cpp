/*
 * Tests the triangle frame that carries meshes between two programs. A frame written and read back
 * must give the same coordinates bit for bit. The header and the first values must lie at fixed
 * little-endian byte positions. The incremental reader must give the same triangles whatever piece
 * sizes it is fed through room() and arrived() before finish(). Each kind of broken frame must be
 * refused with its own message.
 */
#include "exchange/TriangleFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/ErrorText.h"

namespace dmg::test {
namespace {

using exchange::kFrameHeaderSize;
using exchange::MeshTriangles;
using exchange::readTriangleFrame;
using exchange::TriangleFrameReader;
using exchange::writeTriangleFrame;
using Bytes = std::vector<std::uint8_t>;

constexpr float kLargest = std::numeric_limits<float>::max();
constexpr float kSmallestDenormal = std::numeric_limits<float>::denorm_min();

// Two triangles of nine coordinates each. The signed zero, extremes, a denormal and a tiny value
// would show any conversion that loses bits.
MeshTriangles twoTriangles() {
    return {{0.0f, -0.0f, 1.5f, kLargest, -kLargest, kSmallestDenormal, 2.0f, 3.0f, 4.0f,  //
             -1.0f, 0.1f, 1e-30f, 7.0f, 8.0f, 9.0f, 10.0f, -11.0f, 12.25f}};
}

// Writes value little-endian over the four bytes at at; 2 becomes 02 00 00 00.
void putWord(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Both the empty mesh and two triangles are checked. Bit patterns are compared instead of floats,
// so 0.0 read for -0.0 fails.
TEST(TriangleFrame, ReadsBackEveryBitOfWhatWasWritten) {
    for (const MeshTriangles& mesh : {MeshTriangles{}, twoTriangles()}) {
        const MeshTriangles read = readTriangleFrame(writeTriangleFrame(mesh));
        ASSERT_EQ(read.coordinates.size(), mesh.coordinates.size());
        for (std::size_t i = 0; i < mesh.coordinates.size(); ++i) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read.coordinates[i]),
                      std::bit_cast<std::uint32_t>(mesh.coordinates[i]))
                << "value " << i;
        }
    }
}

// The layout is an interface between two programs, so it is pinned byte for byte.
TEST(TriangleFrame, HeaderAndValuesAreLittleEndianAfterTheMagic) {
    const Bytes frame = writeTriangleFrame(twoTriangles());
    // Each triangle takes 36 bytes: nine floats of 4 bytes.
    ASSERT_EQ(frame.size(), kFrameHeaderSize + 2 * 36);
    // The header plus the 12 bytes of the first vertex.
    const Bytes head(frame.begin(), frame.begin() + kFrameHeaderSize + 12);
    EXPECT_EQ(head, (Bytes{'D', 'M', 'G', 'T', 1, 0, 0, 0,    2, 0, 0,    0,   0, 0, 0, 0,  //
                           0,   0,   0,   0,   0, 0, 0, 0x80, 0, 0, 0xC0, 0x3F}));
}

// A pipe hands the bytes over in pieces of any size; the reader gives the same triangles.
TEST(TriangleFrame, ReadsTheSameWhateverPiecesTheBytesArriveIn) {
    const Bytes frame = writeTriangleFrame(twoTriangles());
    // Piece sizes of 1 and 3 split words. 16 and 17 fall on and just past a boundary. 50 spans
    // more than a triangle.
    for (const std::size_t piece : {1, 3, 16, 17, 50}) {
        TriangleFrameReader reader;
        for (std::size_t at = 0; at < frame.size();) {
            const std::span<std::uint8_t> room = reader.room();
            // Never more than the reader offers, than the piece size, or than remains, so no copy
            // overruns room.
            const std::size_t count = std::min({room.size(), piece, frame.size() - at});
            std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(at), count, room.begin());
            reader.arrived(count);
            at += count;
        }
        EXPECT_EQ(reader.finish(), twoTriangles()) << "pieces of " << piece;
    }
}

struct BrokenFrame {
    const char* name;
    std::function<void(Bytes&)> breakIt;
    const char* message;
};

void PrintTo(const BrokenFrame& broken, std::ostream* out) {
    *out << broken.name;
}

class TriangleFrameRefused : public ::testing::TestWithParam<BrokenFrame> {};

// Each case breaks a valid two-triangle frame in one way.
TEST_P(TriangleFrameRefused, WithAMessageSayingWhy) {
    Bytes frame = writeTriangleFrame(twoTriangles());
    GetParam().breakIt(frame);
    EXPECT_EQ(errorText([&] { readTriangleFrame(frame); }), GetParam().message);
}

// NaN writes the second coordinate of triangle 1. Infinity, at 36 + 32, writes the ninth
// coordinate of triangle 2. LastByteMissing leaves one whole triangle. HugeCount puts 0x80000000
// in the high word over the low word 2, giving 2^63 + 2 = 9223372036854775810.
INSTANTIATE_TEST_SUITE_P(
    Faults, TriangleFrameRefused,
    ::testing::Values(
        BrokenFrame{"Empty", [](Bytes& f) { f.clear(); },
                    "the triangle data ends within its header"},
        BrokenFrame{"HeaderCut", [](Bytes& f) { f.resize(kFrameHeaderSize - 1); },
                    "the triangle data ends within its header"},
        BrokenFrame{"OtherMagic", [](Bytes& f) { f[3] = 'X'; },
                    "the triangle data does not start with its magic"},
        BrokenFrame{"LaterVersion", [](Bytes& f) { putWord(f, 4, 2); },
                    "the triangle data has version 2, not 1"},
        BrokenFrame{"CountBeyondTheLimit",
                    [](Bytes& f) {
                        // The count is read from two words: the low one at 8 and the high one at
                        // 12. 8 << 20 is 8388608, so this asks for one triangle over the limit.
                        // The high word is cleared so that only the low word counts.
                        putWord(f, 8, (8u << 20) + 1);
                        putWord(f, 12, 0);
                    },
                    "the triangle data has 8388609 triangles, more than the 8388608 a mesh may "
                    "have"},
        // A count whose length would wrap a 64-bit size.
        BrokenFrame{"HugeCount", [](Bytes& f) { putWord(f, 12, 0x80000000u); },
                    "the triangle data has 9223372036854775810 triangles, more than the 8388608 "
                    "a mesh may have"},
        BrokenFrame{"LastByteMissing", [](Bytes& f) { f.pop_back(); },
                    "the triangle data ends after 1 of its 2 triangles"},
        BrokenFrame{"CountLargerThanTheValues", [](Bytes& f) { putWord(f, 8, 5); },
                    "the triangle data ends after 2 of its 5 triangles"},
        BrokenFrame{"ByteAfterTheEnd", [](Bytes& f) { f.push_back(0); },
                    "the triangle data goes on after its last triangle"},
        BrokenFrame{"NaN", [](Bytes& f) { putWord(f, kFrameHeaderSize + 4, 0x7FC00000); },
                    "the triangle data has a coordinate that is no finite number in triangle 1"},
        BrokenFrame{"Infinity",
                    [](Bytes& f) { putWord(f, kFrameHeaderSize + 36 + 32, 0xFF800000); },
                    "the triangle data has a coordinate that is no finite number in triangle 2"}),
    [](const ::testing::TestParamInfo<BrokenFrame>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dmg::test
