// The mesh reader's framed triangles on arbitrary bytes, as a mesh reader gone wrong might write
// them. The checked reader either refuses them with its own error or gives triangles whose every
// coordinate is finite and which, written again, are exactly the bytes read; bytes that arrive in
// pieces, as from a pipe, give the same outcome.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Error.h"
#include "exchange/TriangleFrame.h"
#include "tests/fuzz/FuzzCheck.h"

const char* const dmg::test::kTargetName = "triangle frame";

namespace {

using dmg::test::expect;

// The triangles, or the error's text.
struct Outcome {
    dmg::exchange::MeshTriangles mesh;
    std::string refusal;
};

Outcome readInPieces(std::span<const std::uint8_t> bytes, std::size_t piece) {
    try {
        dmg::exchange::TriangleFrameReader reader;
        while (!bytes.empty()) {
            const std::span<std::uint8_t> room = reader.room();
            const std::size_t count = std::min({room.size(), bytes.size(), piece});
            std::copy_n(bytes.begin(), count, room.begin());
            reader.arrived(count);
            bytes = bytes.subspan(count);
        }
        return {reader.finish(), ""};
    } catch (const dmg::Error& error) {
        return {{}, error.what()};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const Outcome whole = readInPieces(bytes, size + 1);
    for (const std::size_t piece : {1, 5, 64}) {
        const Outcome pieces = readInPieces(bytes, piece);
        expect(pieces.refusal == whole.refusal && pieces.mesh == whole.mesh,
               "bytes in pieces read otherwise than bytes in one");
    }
    if (!whole.refusal.empty()) {
        expect(whole.refusal.starts_with("the triangle data "),
               [&] { return "a refusal that does not name the triangle data: " + whole.refusal; });
        return 0;
    }
    expect(whole.mesh.coordinates.size() % 9 == 0, "a triangle with fewer than nine coordinates");
    for (const float value : whole.mesh.coordinates) {
        expect(std::isfinite(value), "a coordinate that is no finite number");
    }
    const std::vector<std::uint8_t> written = dmg::exchange::writeTriangleFrame(whole.mesh);
    expect(written.size() == size && std::equal(written.begin(), written.end(), data),
           "the triangles read do not write back to the bytes read");
    return 0;
}
