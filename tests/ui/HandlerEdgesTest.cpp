/*
 * Checks two failing commands of the main window: loading a file too short to read, and saving
 * into a folder that does not exist. Each must report one error and leave the grid cells, the
 * window title and both document images as they were. Each test first loads a good file through
 * the scripted open dialog, changes one cell with the percentage command, and takes a snapshot to
 * compare with after the failing command.
 */
#include <gtest/gtest.h>

#include <string>

#include "HandlerSnapshot.h"

namespace dmg::test {
namespace {

// One image's bytes: begin and end of the same array.
dmg::test::Bytes scalableFileBytes() {
    const dmg::DamageImage image = scalableImage();
    // Copies the image's bytes into the Bytes type that writeFile takes.
    return {image.bytes.begin(), image.bytes.end()};
}

class ShortFileTest : public HandlerEdgesFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ShortFileTest, LoadLeavesGridTitleAndImagesAsTheyWere) {
    const QString good = writeFile("00damage.dat", scalableFileBytes());
    dialogs.openPaths.push_back(good);
    QTest::mouseClick(form->viewdmg, Qt::LeftButton);
    // Confirms that the good load took before the title goes into the snapshot.
    ASSERT_EQ(form->windowTitle(), "Dmg editor / viewer " + good);
    changeFirstCell();
    const HandlerSnapshot before = snapshotOf(*form, document);

    const auto size = static_cast<std::size_t>(GetParam());
    // Files of 0, 1 and 2109 bytes, each filled with the byte 0x41, all of which must fail to
    // read.
    dialogs.openPaths.push_back(writeFile("01damage.dat", dmg::test::Bytes(size, 0x41)));
    QTest::mouseClick(form->viewdmg, Qt::LeftButton);

    EXPECT_EQ(dialogs.errors, QStringList{"Read beyond end of file."});
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(snapshotOf(*form, document), before);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortFileTest, ::testing::Values(0, 1, 2109),
                         [](const auto& info) { return std::to_string(info.param) + "Bytes"; });

TEST_F(HandlerEdgesFixture, FailedSaveLeavesGridTitleAndImagesAsTheyWere) {
    const QString good = writeFile("00damage.dat", scalableFileBytes());
    dialogs.openPaths.push_back(good);
    QTest::mouseClick(form->viewdmg, Qt::LeftButton);
    changeFirstCell();
    const HandlerSnapshot before = snapshotOf(*form, document);

    // A subfolder that is never created, so the save has nowhere to write.
    dialogs.savePaths.push_back(qtPath(files.path("nowhere/00damage.dat")));
    QTest::mouseClick(form->savedat, Qt::LeftButton);

    EXPECT_EQ(dialogs.errors, QStringList{"Invalid filename."});
    EXPECT_TRUE(dialogs.messages.isEmpty());  // no "saved..."
    EXPECT_EQ(snapshotOf(*form, document), before);
    // No new file may appear in the files folder, not even a partial one.
    EXPECT_EQ(files.entries(), std::vector<std::string>{"00damage.dat"});
}

}  // namespace
}  // namespace dmg::test
