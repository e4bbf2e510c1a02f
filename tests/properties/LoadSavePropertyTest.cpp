/*
 * Property tests over seeds 1 to 20 for loading and saving an image file. A file of random bytes
 * at least one image long loads and saves back as exactly its first kImageSize bytes, both to a
 * new file and over itself, leaving no other file behind. A shorter file fails with the
 * read-beyond-end text and changes neither the document's images nor the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "RandomImages.h"
#include "SystemMessages.h"
#include "data/DamageDocument.h"
#include "data/Error.h"
#include "tests/support/ErrorText.h"
#include "tests/support/TempFolder.h"

namespace dmg::test {
namespace {

Bytes randomBytes(std::mt19937& random, std::size_t size) {
    Bytes bytes(size);
    // Each draw of the generator is cut to its low byte.
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<std::uint8_t>(random()); });
    return bytes;
}

Bytes firstImageOf(const Bytes& file) {
    // The file must hold at least kImageSize bytes; the only caller passes files that do.
    return Bytes(file.begin(), file.begin() + kImageSize);
}

class LoadSaveProperty : public testing::TestWithParam<std::uint32_t> {
  protected:
    TempFolder folder{"dmgprop", Storage::Memory};
    DamageDocument document;
};

// Random bytes put every bit pattern into the singles: NaNs of both kinds, infinities and
// denormals must come back exactly as they were.
TEST_P(LoadSaveProperty, LoadThenSaveWritesBackTheFirst2110Bytes) {
    std::mt19937 random(GetParam());
    const int extra = RandomBetween(random, 1, 5000);
    // Three lengths per seed: exactly one image, one byte more, and 1 to 5000 bytes more.
    for (const std::size_t size : {kImageSize, kImageSize + 1, kImageSize + extra}) {
        const Bytes file = randomBytes(random, size);
        folder.write("in.dat", file);
        ASSERT_TRUE(document.LoadImage(folder.path("in.dat")));
        document.KeepLoaded();

        document.SaveImage(folder.path("out.dat"));
        EXPECT_EQ(folder.read("out.dat"), firstImageOf(file)) << "file of " << size << " bytes";
        // Saving over the file it came from cuts it to the image and changes nothing else.
        document.SaveImage(folder.path("in.dat"));
        EXPECT_EQ(folder.read("in.dat"), firstImageOf(file)) << "file of " << size << " bytes";
        // No temporary or other file may remain after the two saves.
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"in.dat", "out.dat"}));
    }
}

TEST_P(LoadSaveProperty, ShortFileFailsAndLeavesImageAndFileAsTheyWere) {
    std::mt19937 random(GetParam());
    document.working() = RandomImage(random, {.oddSingleShare = 0.2});
    document.KeepLoaded();
    const DamageImage before = document.working();
    const Bytes file = randomBytes(random, static_cast<std::size_t>(RandomBetween(
                                               random, 0, static_cast<int>(kImageSize) - 1)));
    folder.write("short.dat", file);

    const std::string message =
        test::errorText([&] { document.LoadImage(folder.path("short.dat")); });
    EXPECT_EQ(message, text::kReadBeyondEnd) << "file of " << file.size() << " bytes";
    EXPECT_EQ(document.working(), before);
    EXPECT_EQ(document.loaded(), before);
    EXPECT_EQ(folder.read("short.dat"), file);
}

// testing::Range leaves out its end, so the seeds are 1 to 20.
INSTANTIATE_TEST_SUITE_P(Seeds, LoadSaveProperty, testing::Range(1u, 21u));

}  // namespace
}  // namespace dmg::test
