/*
 * Checks how QtUserDialogs' message boxes gate input. While an error box is open, clicks and key
 * presses sent to another window, delivered at once or posted, must never click it, yet a
 * parentless pop-up opened over the box still gets typed keys. whenOpen runs a callback once a box
 * shows; the callback sends the input and closes the box, and processEvents after errorBox flushes
 * anything still queued. Two more tests check that a second error, nested or within one action,
 * opens no second box, and that a later press starts a new action.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/support/OpenDialogs.h"
#include "tests/support/QtTestSupport.h"
#include "ui/QtUserDialogs.h"

namespace dmg::test {
namespace {

using ui::QtUserDialogs;

// Counts shown QMessageBox windows; hidden ones left over do not count.
int visibleBoxes() {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        count += qobject_cast<QMessageBox*>(window) && window->isVisible() ? 1 : 0;
    }
    return count;
}

void closeEveryBox() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
            // Accepting closes the box, so the errorBox call waiting on it can return.
            box->accept();
        }
    }
}

// What reaches another window while the box is open: delivered at once, or queued to be
// handled after the box has closed.
struct InputCase {
    const char* name;
    std::function<void(QPushButton&)> send;
};

void PrintTo(const InputCase& param, std::ostream* out) {
    *out << param.name;
}

void postClick(QPushButton& button) {
    // The button's centre in its own coordinates; mapToGlobal gives the matching screen point.
    const QPointF centre = QRectF(button.rect()).center();
    // Posted, not sent: the events wait in the queue for whichever event loop runs next.
    QCoreApplication::postEvent(
        &button, new QMouseEvent(QEvent::MouseButtonPress, centre, button.mapToGlobal(centre),
                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        &button, new QMouseEvent(QEvent::MouseButtonRelease, centre, button.mapToGlobal(centre),
                                 Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// Space presses a focused push button; SetUp gives the button focus.
void postSpace(QPushButton& button) {
    QCoreApplication::postEvent(
        &button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
    QCoreApplication::postEvent(
        &button, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
}

class InputWhileABoxIsOpenTest : public ::testing::TestWithParam<InputCase> {
  protected:
    void SetUp() override {
        button.setText("Draw!");
        button.resize(120, 30);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        // Without focus the posted Space key would not reach the button.
        button.setFocus();
        // clicked fires only on a full press and release, so clicks counts completed clicks.
        QObject::connect(&button, &QPushButton::clicked, [this] { ++clicks; });
    }
    QPushButton button;
    int clicks = 0;
};

TEST_P(InputWhileABoxIsOpenTest, NeverReachesAnotherWindow) {
    QtUserDialogs dialogs("Dmgedit");
    whenOpen<QMessageBox>([this](QMessageBox& box) {
        // The input is sent from inside the box's event loop, while the box is still shown.
        GetParam().send(button);
        box.accept();
    });
    dialogs.errorBox("Invalid floating point operation.");
    // Handles events still queued after the box closed; they must not click the button either.
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);

    // Once the box is gone, input reaches the window again.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Input, InputWhileABoxIsOpenTest,
                         ::testing::Values(InputCase{"ClickDelivered",
                                                     [](QPushButton& button) {
                                                         QTest::mouseClick(&button, Qt::LeftButton);
                                                     }},
                                           InputCase{"ClickQueued", postClick},
                                           InputCase{"KeyQueued", postSpace}),
                         [](const ::testing::TestParamInfo<InputCase>& info) {
                             return info.param.name;
                         });

TEST(ModalInputGateTest, APopUpOpenedOverTheBoxGetsItsInput) {
    QtUserDialogs dialogs("Dmgedit");
    QString typed;
    whenOpen<QMessageBox>([&](QMessageBox& box) {
        // Like a completion list: a window of its own without a parent.
        QLineEdit popUp;
        // Qt::Popup makes it a window of its own rather than a child of the box.
        popUp.setWindowFlag(Qt::Popup);
        popUp.show();
        QTest::keyClicks(&popUp, "00damage.dat");
        typed = popUp.text();
        popUp.hide();
        box.accept();
    });
    dialogs.errorBox("Read beyond end of file.");
    // The whole name arrived, so the box did not block the pop-up's keys.
    EXPECT_EQ(typed, "00damage.dat");
}

TEST(OneBoxAtATimeTest, AnErrorWhileABoxIsOpenOpensNoSecondBox) {
    QtUserDialogs dialogs("Dmgedit");
    int boxesWhileNested = 0;
    whenOpen<QMessageBox>([&](QMessageBox&) {
        // Counted from the event loop that runs next: a second box's own, or the first's.
        QTimer::singleShot(0, qApp, [&] {
            boxesWhileNested = visibleBoxes();
            // Closing every box lets both errorBox calls return, so the test cannot hang.
            closeEveryBox();
        });
        // A second error raised while the first box is still open.
        dialogs.errorBox("Invalid floating point operation.");
    });
    dialogs.errorBox("Invalid floating point operation.");
    // One box visible at the nested moment means the second error opened none.
    EXPECT_EQ(boxesWhileNested, 1);
    EXPECT_EQ(visibleBoxes(), 0);
}

TEST(OneBoxAtATimeTest, TwoErrorsOfOneActionShowOneBoxAndTheNextPressStartsAnAction) {
    QtUserDialogs dialogs("Dmgedit");
    QPushButton button("Draw!");
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    BoxCounter boxes;

    dialogs.errorBox("Invalid floating point operation.");
    // Two errors in a row with no input between them belong to one action.
    dialogs.errorBox("Invalid floating point operation.");
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.shown(), 1);

    // The click ends that action, so the next message may open a box again.
    QTest::mouseClick(&button, Qt::LeftButton);
    dialogs.message("/tmp/00damage.dat saved...");
    EXPECT_EQ(boxes.shown(), 2);
}

}  // namespace
}  // namespace dmg::test
