// Writes the seeds that are not plain text: damage images, caption and CSV texts with CRs,
// NULs, a byte order mark or a line longer than a caption may keep, and binary glTF scenes.
// Usage: make_fuzz_seeds DIR; the seeds land in DIR/caption, DIR/csv, DIR/image and DIR/gltf.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/DamageImage.h"
#include "exchange/GltfExport.h"
#include "tests/exchange/ExtremeImages.h"
#include "tests/properties/RandomImages.h"
#include "tests/support/SampleImage.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using dmg::test::bytesOf;
namespace fs = std::filesystem;

void writeFile(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void writeText(const fs::path& path, std::string_view text) {
    writeFile(path, Bytes(text.begin(), text.end()));
}

// The pipeline's parameters after the image: each value as the two bytes that give it, in the
// order the target takes them.
class Tail {
  public:
    Tail& add(int value, int low) {
        const int raw = value - low;
        bytes_.push_back(static_cast<std::uint8_t>(raw & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(raw >> 8));
        return *this;
    }
    Bytes after(Bytes image) const {
        image.insert(image.end(), bytes_.begin(), bytes_.end());
        return image;
    }

  private:
    Bytes bytes_;
};

// A small window at a close zoom, picks around the origin, a drag of record 1's point, and a
// scale of every scalable column at 400 %.
Tail smallWindowTail() {
    Tail tail;
    tail.add(120, 1).add(90, 1).add(0, 0).add(10, 1);
    tail.add(60, -5).add(36, -5).add(61, -5).add(30, -5).add(0, -5).add(0, -5);
    tail.add(1, 1).add(3, 1).add(70, 0).add(40, 0);
    tail.add(1, 1).add(30, 1).add(13, 1).add(18, 13).add(400, 1);
    return tail;
}

void writeImageSeeds(const fs::path& folder) {
    std::mt19937 random(2110);
    writeFile(folder / "zeros.dat", Bytes(dmg::kImageSize, 0));
    const Bytes plain = bytesOf(dmg::test::RandomImage(random, {}));
    writeFile(folder / "plain.dat", plain);
    writeFile(folder / "plain-small-window.dat", smallWindowTail().after(plain));
    writeFile(folder / "odd-values.dat",
              bytesOf(dmg::test::RandomImage(random, {.oddSingleShare = 0.1})));
    writeFile(
        folder / "far-coordinates.dat",
        smallWindowTail().after(bytesOf(dmg::test::RandomImage(random, {.finiteRange = 2e5f}))));
    writeFile(folder / "short.dat", Bytes(plain.begin(), plain.begin() + 300));
}

void writeCaptionSeeds(const fs::path& folder) {
    writeText(folder / "cr-and-lf-cr.txt", "corner\rfirst\n\rsecond\r\n\r\nthird\r");
    writeText(folder / "nul-inside.txt", std::string_view("one\ntwo\0three\nfour\n", 19));
    writeText(folder / "long-line.txt", std::string(4200, 'x') + "\nafter the long one\n");
}

void writeCsvSeeds(const fs::path& folder) {
    writeText(folder / "byte-order-mark.csv", "\xEF\xBB\xBFrecord,inUse,col22\r\n2,1,200\r\n");
    writeText(folder / "nul-in-cell.csv", std::string_view("record,col13\n1,5\0"
                                                           "1\n",
                                                           19));
}

// Scenes of the glTF import target's base (seed 7): as exported, with every box moved, and
// with no record in use.
void writeGltfSeeds(const fs::path& folder) {
    const dmg::DamageImage base = dmg::test::extremeImage(7);
    const auto glb = [](const dmg::DamageImage& image) {
        return dmg::exchange::exportHitBoxes(image, {}, dmg::exchange::GltfFormat::Binary);
    };
    writeText(folder / "exported.glb", glb(base));
    writeText(folder / "every-box-elsewhere.glb", glb(dmg::test::extremeImage(8)));
    writeText(folder / "no-record-in-use.glb", glb(dmg::DamageImage{}));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
        return 2;
    }
    const fs::path folder = argv[1];
    writeImageSeeds(folder / "image");
    writeCaptionSeeds(folder / "caption");
    writeCsvSeeds(folder / "csv");
    writeGltfSeeds(folder / "gltf");
    return 0;
}
