// Built into a folder of its own that holds no caption files, so that the load command's
// captions from the executable's folder cannot be opened.

#include <gtest/gtest.h>

#include <filesystem>

#include "HandlerSnapshot.h"
#include "captions/AppDir.h"

namespace dmg::test {
namespace {

TEST_F(HandlerEdgesFixture, LoadWithoutCaptionFilesLeavesGridTitleAndImagesAsTheyWere) {
    const std::string rowFile = dmg::AppDir() + "DM Row Headers.txt";
    ASSERT_FALSE(std::filesystem::exists(rowFile)) << "this test needs a folder without captions";
    // A document shown and changed without a load, which would need those captions.
    document.working() = scalableImage();
    document.KeepLoaded();
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    changeFirstCell();
    const HandlerSnapshot before = snapshotOf(*form, document);

    // No path is scripted: the open dialog must not open.
    QTest::mouseClick(form->viewdmg, Qt::LeftButton);

    EXPECT_EQ(dialogs.errors,
              QStringList{QString::fromStdString("Cannot open file " + rowFile) + "."});
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(snapshotOf(*form, document), before);
    EXPECT_EQ(form->dmgdat->cell(0, 1), "Start R1");
}

}  // namespace
}  // namespace dmg::test
