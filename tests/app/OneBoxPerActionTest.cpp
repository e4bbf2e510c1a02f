#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "app/EditorWindows.h"
#include "data/DamageDocument.h"
#include "tests/app/WindowsWithCaptions.h"
#include "tests/support/OpenDialogs.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestFiles.h"
#include "ui/QtUserDialogs.h"

namespace dmg::test {
namespace {

using app::EditorWindows;
using app::showMainWindow;

using ui::QtUserDialogs;

constexpr std::uint32_t kSignallingNaN = 0x7F800001;

// The real dialogs: every box that one click brings up is counted.
class OneBoxPerActionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        windows = createWindowsWithCaptions(folder, document, dialogs);
        ASSERT_TRUE(windows.Form1 && windows.hbox);
        showMainWindow(*windows.Form1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.Form1.get()));
        // A record in use whose corner cannot be read as a number: every drawing fails.
        dmg::DamageRecord record = document.working().record(1);
        record.setByte(dmg::Field::inUse, 1);
        record.setSingleBits(dmg::Field::corner1X, kSignallingNaN);
    }

    dmg::test::TempFolder folder;
    QtUserDialogs dialogs{"Dmgedit"};
    dmg::DamageDocument document;
    EditorWindows windows;
};

TEST_F(OneBoxPerActionTest, HitBoxesWithAnUnreadableRecordShowsOneBox) {
    BoxCounter boxes;
    QTest::mouseClick(windows.Form1->disphb, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(boxes.shown(), 1);
    EXPECT_TRUE(windows.hbox->isVisible());

    // Draw! is a new action: it shows its own box, one.
    QTest::mouseClick(windows.hbox->drawit, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(boxes.shown(), 2);
}

}  // namespace
}  // namespace dmg::test
