// The glTF import on arbitrary bytes against a fixed base: the bytes as they stand (a binary
// file by its magic, else a JSON text) and, unless they are a binary file already, as the JSON
// chunk of a binary file whose BIN chunk is the base's own exported buffer, so that a changed
// JSON reads real positions. The folder beside the file holds that buffer as "buffer.bin" and a
// link "outside.bin" that leads out of it. Every fault must be a dmg::Error; an import leaves
// every byte but the coordinates as the base has them, writes only finite coordinates, asking
// for rotated bounds never refuses a box for its shape, and the result exports and imports back
// onto itself unchanged.

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/Error.h"
#include "exchange/GlbContainer.h"
#include "exchange/GltfExport.h"
#include "exchange/GltfImport.h"
#include "tests/exchange/ExtremeImages.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/TempFolder.h"

const char* const dmg::test::kTargetName = "glTF import";

namespace {

using namespace dmg;
using dmg::test::expect;
using dmg::test::fail;
using dmg::test::Storage;
using dmg::test::TempFolder;

// The seed of the base image, which the seeds' scenes were exported from.
constexpr std::uint32_t kBaseSeed = 7;

const DamageImage& baseImage() {
    static const DamageImage base = dmg::test::extremeImage(kBaseSeed);
    return base;
}

const std::string& baseBin() {
    static const std::string bin = [] {
        const std::string file =
            exchange::exportHitBoxes(baseImage(), {}, exchange::GltfFormat::Binary);
        return std::string(exchange::readGlbChunks(file).bin.value_or(""));
    }();
    return bin;
}

const TempFolder& sceneFolder() {
    static const TempFolder outside("dmgfuzz-gltf-outside", Storage::Memory);
    static const TempFolder folder("dmgfuzz-gltf", Storage::Memory);
    static const bool laidOut = [] {
        folder.write("buffer.bin", baseBin());
        outside.write("secret.bin", std::string(4096, 'S'));
        return symlink(outside.path("secret.bin").c_str(), folder.path("outside.bin").c_str()) == 0;
    }();
    expect(laidOut, "cannot lay out the folder beside the scene");
    return folder;
}

std::optional<exchange::GltfImport> importAllowingErrors(std::string_view bytes, bool bounds) {
    try {
        return exchange::importHitBoxes(baseImage(), bytes, sceneFolder().path(),
                                        {.rotatedBounds = bounds});
    } catch (const exchange::NotABoxError&) {
        expect(!bounds, "a box refused for its shape though its bounds were asked for");
    } catch (const Error& fault) {
        expect(*fault.what() != '\0', "an error without a message");
    }
    return std::nullopt;
}

bool isCoordinate(Field field) {
    return columnOf(field) >= columnOf(Field::corner1X) &&
           columnOf(field) <= columnOf(Field::pointZ);
}

void checkImported(const exchange::GltfImport& imported) {
    const DamageImage& base = baseImage();
    expect(std::equal(base.bytes.begin(), base.bytes.begin() + kHeaderSize,
                      imported.image.bytes.begin()),
           "the header is not the base's");
    for (int n = 1; n <= kRecordCount; ++n) {
        for (int column = 1; column <= kColumnCount; ++column) {
            const Field field = fieldAtColumn(column);
            const DamageRecordView before = base.record(n);
            const DamageRecordView after = imported.image.record(n);
            if (!isCoordinate(field)) {
                const bool same = fieldInfo(field).type == FieldType::Byte
                                      ? before.byte(field) == after.byte(field)
                                      : before.singleBits(field) == after.singleBits(field);
                expect(same, [&] {
                    return "record " + std::to_string(n) + " " + fieldInfo(field).name +
                           " changed, which is no coordinate";
                });
            } else if (before.singleBits(field) != after.singleBits(field)) {
                expect(std::isfinite(after.single(field)),
                       "a coordinate written that is no number");
            }
        }
    }
    // What the import wrote is a scene of its own: exported and imported onto itself, it stays.
    const std::string again =
        exchange::exportHitBoxes(imported.image, {}, exchange::GltfFormat::Binary);
    expect(exchange::importHitBoxes(imported.image, again, ".").image == imported.image,
           "the imported image does not come back through its own export");
}

void importBothWays(std::string_view bytes) {
    for (const bool bounds : {false, true}) {
        if (const auto imported = importAllowingErrors(bytes, bounds)) {
            checkImported(*imported);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    importBothWays(bytes);
    if (!exchange::hasGlbMagic(bytes)) {
        importBothWays(exchange::glbFile(bytes, baseBin()));
    }
    return 0;
}
