// The mesh reader's framed triangles on arbitrary bytes, as a mesh reader gone wrong might write
// them. The checked reader either refuses them with its own error or gives triangles whose every
// coordinate is finite and which, written again, are exactly the bytes read; the frame's length
// from its header alone agrees with the whole read.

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    dmg::exchange::MeshTriangles mesh;
    try {
        mesh = dmg::exchange::readTriangleFrame(bytes);
    } catch (const dmg::Error& error) {
        expect(std::string(error.what()).starts_with("the triangle data "), [&] {
            return "a refusal that does not name the triangle data: " + std::string(error.what());
        });
        return 0;
    }
    expect(dmg::exchange::frameLength(bytes) == size, "the header's length is not the frame's");
    expect(mesh.coordinates.size() % 9 == 0, "a triangle with fewer than nine coordinates");
    for (const float value : mesh.coordinates) {
        expect(std::isfinite(value), "a coordinate that is no finite number");
    }
    const std::vector<std::uint8_t> written = dmg::exchange::writeTriangleFrame(mesh);
    expect(written.size() == size && std::equal(written.begin(), written.end(), data),
           "the triangles read do not write back to the bytes read");
    return 0;
}
