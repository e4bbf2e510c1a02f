// Writes a damage file for the tests that run programs over one: "base" is the exchange tests'
// own image, "random SEED" every record in use with extreme values among plain ones in every
// coordinate (the largest singles, denormals, -0.0, 1e-7). Usage: write_damage_file KIND... OUT

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/exchange/ExtremeImages.h"
#include "tests/exchange/GltfScenes.h"

int main(int argc, char** argv) {
    const std::string kind = argc > 2 ? argv[1] : "";
    dmg::DamageImage image;
    if (kind == "base" && argc == 3) {
        image = dmg::test::exchangeBase();
    } else if (kind == "random" && argc == 4) {
        image = dmg::test::extremeImage(static_cast<unsigned>(std::stoul(argv[2])));
    } else {
        std::fprintf(stderr, "usage: write_damage_file base|random SEED OUT\n");
        return 2;
    }
    std::ofstream out(argv[argc - 1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.bytes.data()), dmg::kImageSize);
    return out ? 0 : 1;
}
