#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QWindow>
#include <memory>
#include <string>

#include "PictureSupport.h"
#include "ViewerFixture.h"
#include "data/DamageDocument.h"
#include "hitbox/Thbox.h"
#include "tests/support/QtTestSupport.h"

namespace dmg::test {
namespace {

using dmg::Field;
using hitbox::CornerKind;

// Record 4's first corner at (1, 1), drawn at column 264, row 186.
class ViewerEdgesTest : public ViewerFixture {
  protected:
    void SetUp() override { createViewer({1, 1, 0}); }

    // Shown, so that mouse events travel the way the window system's do: to the control under
    // the mouse first.
    void ShowForRealMouse() {
        viewer->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
        QApplication::processEvents();
    }
    QWindow* Window() const { return viewer->windowHandle(); }
};

struct HalfCase {
    const char* name;
    float coordinate;  // its thousandfold ends in exactly .5
    PixelBounds circle;
};

class HalfThousandthTest : public ViewerEdgesTest,
                           public ::testing::WithParamInterface<HalfCase> {};

// At zoom 31 a unit is 16 pixels: 62 thousandths lie 0 pixels from the origin, 63 lie 1 pixel.
TEST_P(HalfThousandthTest, HalvesToTheEvenNeighbour) {
    const float c = GetParam().coordinate;
    PutRecord(working(), 4, {c, c, 0}, {c, c, 0}, kFarPoint);
    viewer->scale->setValue(31);
    ASSERT_EQ(state().unitPixels, 16);
    EXPECT_EQ(BoundsOf(viewer->picture(), kRecord4Green), GetParam().circle);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, HalfThousandthTest,
    ::testing::Values(
        // 62.5 halves down to 62: the circle around column 250, row 200, not 251 and 199.
        HalfCase{"DownToEven", 0.0625f, {247, 197, 252, 202}},
        // 187.5 halves up to 188, 3 pixels (187 would give 2): column 253, row 197.
        HalfCase{"UpToEven", 0.1875f, {250, 194, 255, 199}},
        // -62.5 halves to -62: column 250 and row 200 again, not 249 and 201.
        HalfCase{"NegativeDownToEven", -0.0625f, {247, 197, 252, 202}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerEdgesTest, DragStoresTheNearestSingleOfAnInexactModelPoint) {
    Send(QEvent::MouseButtonPress, {264, 186}, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, {300, 150}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Single(4, Field::corner1X), static_cast<float>(3.5714285714285716));
    EXPECT_EQ(Single(4, Field::corner1Y), static_cast<float>(3.5714285714285716));
}

TEST_F(ViewerEdgesTest, PressWhileEditingSwitchesTheEditToTheRecordFound) {
    PutRecord(working(), 6, {-5, -5, 0}, {-3, -3, 0}, kFarPoint);  // first corner at 180, 270
    Send(QEvent::MouseButtonPress, {264, 186}, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(state().editRecord, 4);
    Send(QEvent::MouseButtonPress, {180, 270}, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(state().editRecord, 6);
    EXPECT_EQ(state().editKind, CornerKind::FirstCorner);
    EXPECT_EQ(viewer->afind->text(), "Editing...Row 6");

    Send(QEvent::MouseMove, {208, 242}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(Single(6, Field::corner1X), -3.0f);
    EXPECT_EQ(Single(6, Field::corner1Y), -3.0f);
    EXPECT_EQ(Single(4, Field::corner1X), 1.0f);
    EXPECT_EQ(Single(4, Field::corner1Y), 1.0f);
}

struct ClickCase {
    const char* name;
    Qt::MouseButton button;
    QPoint release;
    int pictures;  // drawn by the press and the release together
};

class WindowClickTest : public ViewerEdgesTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(WindowClickTest, OnlyALeftPressAndReleaseInsideIsAClick) {
    const int drawn = viewer->picturesDrawn();
    const Qt::MouseButton button = GetParam().button;
    Send(QEvent::MouseButtonPress, {100, 100}, button, button);
    Send(QEvent::MouseButtonRelease, GetParam().release, button, Qt::NoButton);
    EXPECT_EQ(viewer->picturesDrawn() - drawn, GetParam().pictures);
    EXPECT_EQ(viewer->afind->text(), "NOT Editing...");  // every release is the handler's
}

INSTANTIATE_TEST_SUITE_P(
    Releases, WindowClickTest,
    ::testing::Values(ClickCase{"LeftInside", Qt::LeftButton, {120, 90}, 2},
                      ClickCase{"LeftOnTheLastPixel", Qt::LeftButton, {499, 499}, 2},
                      ClickCase{"RightInside", Qt::RightButton, {120, 90}, 1},
                      ClickCase{"LeftOutsideBelow", Qt::LeftButton, {120, 500}, 1},
                      ClickCase{"LeftOutsideLeft", Qt::LeftButton, {-1, 90}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerEdgesTest, DoubleClickIsNoSecondClick) {
    ShowForRealMouse();
    const int drawn = viewer->picturesDrawn();
    QTest::mouseDClick(Window(), Qt::LeftButton, {}, QPoint(100, 100));
    // The first press and its click draw, and so does the press of the double click; its
    // release draws nothing more.
    EXPECT_EQ(viewer->picturesDrawn() - drawn, 3);
    EXPECT_EQ(viewer->afind->text(), "NOT Editing...");
    viewer->hide();
}

TEST_F(ViewerEdgesTest, TheLabelTakesItsOwnMouseEvents) {
    // A corner under the label, which a press that reached the window would pick.
    const QPoint overLabel = viewer->afind->geometry().center();
    working().record(4).setSingle(Field::corner1X, (overLabel.x() - 250) / 14.0f);
    working().record(4).setSingle(Field::corner1Y, (200 - overLabel.y()) / 14.0f);
    ShowForRealMouse();
    const int drawn = viewer->picturesDrawn();

    QTest::mouseMove(Window(), overLabel);
    QTest::mousePress(Window(), Qt::LeftButton, {}, overLabel);
    QTest::mouseMove(Window(), overLabel + QPoint(1, 0));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, overLabel + QPoint(1, 0));
    EXPECT_EQ(viewer->dispxy->text(), "");
    EXPECT_EQ(state().editRecord, -1);
    EXPECT_EQ(viewer->afind->text(), "not editing");
    EXPECT_EQ(viewer->picturesDrawn(), drawn);

    // Beside the label the window has the mouse.
    const QPoint beside(overLabel.x(), viewer->afind->geometry().bottom() + 3);
    QTest::mouseMove(Window(), beside);
    EXPECT_TRUE(viewer->dispxy->text().startsWith(" X :"));
    QTest::mouseClick(Window(), Qt::LeftButton, {}, beside);
    EXPECT_EQ(viewer->picturesDrawn(), drawn + 2);
    EXPECT_EQ(viewer->afind->text(), "NOT Editing...");
    viewer->hide();
}

TEST_F(ViewerEdgesTest, TheLabelShowsARowCaptionAsPlainText) {
    const QString caption = QStringLiteral("<b>Wing</b> &amp; <i>tail</i>");
    grid.setCell(0, 4, caption);
    Send(QEvent::MouseButtonPress, {264, 186}, Qt::LeftButton, Qt::LeftButton);
    const QString shown = QStringLiteral("Editing...") + caption;
    ASSERT_EQ(viewer->afind->text(), shown);
    // Drawn as rich text the tags would vanish and the label would be far narrower.
    EXPECT_GE(viewer->afind->width(), viewer->afind->fontMetrics().horizontalAdvance(shown));
}

}  // namespace
}  // namespace dmg::test
