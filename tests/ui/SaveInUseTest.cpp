// A save onto a file that another program holds locked never waits in the event loop: the main
// window asks whether to wait, and the box asks again every moment until the file is free or the
// user gives up.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "MainWindowFixture.h"
#include "tests/support/HeldLock.h"
#include "tests/support/OpenDialogs.h"
#include "ui/FileInUseBox.h"
#include "ui/QtUserDialogs.h"

namespace dmg::test {
namespace {

// Opens the window with record 1 marked in use and old bytes on disk, and queues the path that the
// save dialog will return.
class SaveInUse : public MainWindowFixture {
  protected:
    SaveInUse() {
        createForm("here\n", "here corner\n");
        // old is all 0x5A, so setting this byte to 1 guarantees that saved differs from old in at
        // least one byte.
        document.working().record(1).setByte(Field::inUse, 1);
        saved = Bytes(document.working().bytes.begin(), document.working().bytes.end());
        path = writeFile("00damage.dat", old);
        dialogs.savePaths.push_back(path);
    }

    const Bytes old = Bytes(2110, 0x5A);
    Bytes saved;
    QString path;
};

TEST_F(SaveInUse, WaitingSavesOnceTheOtherProgramLetsGo) {
    // Holding the lock is what makes the save ask whether to wait.
    HeldLock other(files.path("00damage.dat"));
    // While asked, the file must still hold old and still be in use. Releasing the lock and
    // returning true tells the save to go on.
    dialogs.onFileInUse = [&](const QString& name, const std::function<bool()>& stillInUse) {
        EXPECT_EQ(name, path);
        EXPECT_TRUE(stillInUse());
        EXPECT_EQ(files.read("00damage.dat"), old);
        other.release();
        return !stillInUse();
    };
    QTest::mouseClick(form->savedat, Qt::LeftButton);
    EXPECT_EQ(files.read("00damage.dat"), saved);
    EXPECT_EQ(dialogs.messages, QStringList{path + " saved..."});
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("; ").toStdString();
}

TEST_F(SaveInUse, CancellingLeavesTheFileAsItIs) {
    const HeldLock other(files.path("00damage.dat"));
    int asked = 0;
    dialogs.onFileInUse = [&](const QString&, const std::function<bool()>&) {
        ++asked;
        // Returning false acts as the user cancelling.
        return false;
    };
    QTest::mouseClick(form->savedat, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(files.read("00damage.dat"), old);
    // No file other than the target is left behind.
    EXPECT_EQ(files.entries(), std::vector<std::string>{"00damage.dat"});
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(SaveInUse, AFreeFileIsSavedWithoutAQuestion) {
    QTest::mouseClick(form->savedat, Qt::LeftButton);
    EXPECT_EQ(files.read("00damage.dat"), saved);
    EXPECT_EQ(dialogs.messages, QStringList{path + " saved..."});
}

// Only visible buttons count, because the box shows Wait and Give up at different times. A missing
// button records a failure and returns null.
QPushButton* buttonNamed(QDialog& box, const QString& text) {
    for (QPushButton* button : box.findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisible()) {
            return button;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

TEST(FileInUseBox, WaitAsksAgainWhileTheWindowsGoOnAndClosesOnceTheFileIsFree) {
    ui::QtUserDialogs dialogs("Dmgedit");
    int asked = 0;
    int ticks = 0;
    QTimer elsewhere;  // stands for the rest of the application's events
    QObject::connect(&elsewhere, &QTimer::timeout, [&] { ++ticks; });
    elsewhere.start(10);
    QString waitingText;
    whenOpen<ui::FileInUseBox>([&](ui::FileInUseBox& box) {
        EXPECT_EQ(box.windowTitle(), "Dmgedit");
        EXPECT_EQ(box.findChild<QLabel*>()->text(),
                  "/tmp/<b>/00damage.dat is in use by another program.");
        QTest::mouseClick(buttonNamed(box, "Wait"), Qt::LeftButton);
        waitingText = box.findChild<QLabel*>()->text();
        EXPECT_NE(buttonNamed(box, "Give up"), nullptr);
    });
    // The check returns true on its first two calls and false on the third, so the box polls three
    // times before closing with true.
    EXPECT_TRUE(dialogs.waitWhileInUse("/tmp/<b>/00damage.dat", [&] { return ++asked < 3; }));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(waitingText, "Waiting for /tmp/<b>/00damage.dat, which another program is using...");
    // Ten or more ticks of the 10 ms timer show that other events ran during the wait.
    EXPECT_GE(ticks, 10) << "the event loop went on while the box waited";
}

TEST(FileInUseBox, CancelAndGiveUpLeaveWithoutAskingFurther) {
    for (const char* button : {"Cancel", "Give up"}) {
        ui::QtUserDialogs dialogs("Dmgedit");
        int asked = 0;
        whenOpen<ui::FileInUseBox>([&](ui::FileInUseBox& box) {
            if (QString(button) == "Give up") {
                // Give up appears only once waiting has begun, so Wait is pressed first.
                QTest::mouseClick(buttonNamed(box, "Wait"), Qt::LeftButton);
            }
            QTest::mouseClick(buttonNamed(box, button), Qt::LeftButton);
        });
        // Any call to the check would raise asked, so a zero count shows that neither button
        // polled.
        EXPECT_FALSE(dialogs.waitWhileInUse("a.dat", [&] { return ++asked > 0; })) << button;
        EXPECT_EQ(asked, 0) << button;
    }
}

}  // namespace
}  // namespace dmg::test
