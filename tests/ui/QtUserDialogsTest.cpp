#include "ui/QtUserDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "tests/support/OpenDialogs.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestFiles.h"

namespace dmg::test {
namespace {

using ui::QtUserDialogs;

struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

BoxSeen closeBox(QMessageBox& box) {
    BoxSeen seen{box.windowTitle(), box.text(), box.icon(), {}};
    for (QAbstractButton* button : box.buttons()) {
        seen.buttons << button->text().remove('&');
    }
    box.accept();
    return seen;
}

TEST(QtUserDialogsTest, TheErrorBoxHasTheStopIconOneOkAndTheTitle) {
    QtUserDialogs dialogs("Dmgedit");
    BoxSeen seen;
    whenOpen<QMessageBox>([&](QMessageBox& box) { seen = closeBox(box); });
    dialogs.errorBox("File not found.");
    EXPECT_EQ(seen.title, "Dmgedit");
    EXPECT_EQ(seen.text, "File not found.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
}

TEST(QtUserDialogsTest, ThePlainMessageHasNoIcon) {
    QtUserDialogs dialogs("Dmgedit");
    BoxSeen seen;
    whenOpen<QMessageBox>([&](QMessageBox& box) { seen = closeBox(box); });
    dialogs.message("Save cancelled...");
    EXPECT_EQ(seen.title, "Dmgedit");
    EXPECT_EQ(seen.text, "Save cancelled...");
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
}

TEST(QtUserDialogsTest, FileDialogsOfferTheDamageFilesOnlyAndAskNothingMore) {
    QtUserDialogs dialogs("Dmgedit");
    for (QFileDialog* dialog : {&dialogs.opendmg(), &dialogs.Savedmg()}) {
        EXPECT_EQ(dialog->nameFilters(), QStringList{"XXdamage.dat (??damage.dat)"});
        EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog->defaultSuffix(), "");
    }
    EXPECT_EQ(dialogs.opendmg().acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialogs.Savedmg().acceptMode(), QFileDialog::AcceptSave);
}

TEST(QtUserDialogsTest, TheOpenDialogReturnsAMissingFilesPathAndNothingOnCancel) {
    dmg::test::TempFolder folder;
    const QString missing = qtPath(folder.path("0adamage.dat"));
    QtUserDialogs dialogs("Dmgedit");

    whenOpen<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(missing);
        static_cast<QDialog&>(dialog).accept();  // accept() as the OK button runs it
    });
    EXPECT_EQ(dialogs.openPath(), missing);

    whenOpen<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(dialogs.openPath(), std::nullopt);
}

}  // namespace
}  // namespace dmg::test
