/*
 * Checks what QtUserDialogs builds: its error and plain message boxes, and the filters, modes and
 * options of the damage-file and hit-box file dialogs. It also checks what the open dialog returns
 * on accept and on cancel, and the folder and name the hit-box dialogs start with. whenOpen runs a
 * callback once a box or dialog shows; the callback records what it sees through closeBox or
 * startOf and then closes it, so the call under test returns. The last test calls
 * fileLoadedOrSaved and picks a hit-box file to show that the start folder follows them.
 */
#include "ui/QtUserDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "tests/support/OpenDialogs.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestFiles.h"

namespace dmg::test {
namespace {

using ui::QtUserDialogs;

// A record of a box taken before the box is closed; icon starts as NoIcon, like the other empty
// fields.
struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

BoxSeen closeBox(QMessageBox& box) {
    BoxSeen seen{box.windowTitle(), box.text(), box.icon(), {}};
    for (QAbstractButton* button : box.buttons()) {
        // Mnemonic ampersands are stripped so "&OK" compares as "OK".
        seen.buttons << button->text().remove('&');
    }
    // Closing lets the call under test return.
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
        // Shown as XXdamage.dat, but the pattern matches any two characters before damage.dat,
        // such as 00damage.dat or 0adamage.dat.
        EXPECT_EQ(dialog->nameFilters(), QStringList{"XXdamage.dat (??damage.dat)"});
        // AnyFile even for opening, so a name not yet on disk can be returned, as the next test
        // shows.
        EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        // No default suffix, so a typed name is used exactly as given.
        EXPECT_EQ(dialog->defaultSuffix(), "");
    }
    EXPECT_EQ(dialogs.opendmg().acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialogs.Savedmg().acceptMode(), QFileDialog::AcceptSave);
}

TEST(QtUserDialogsTest, TheOpenDialogReturnsAMissingFilesPathAndNothingOnCancel) {
    dmg::test::TempFolder folder;
    // A path in an existing folder whose file is never written.
    const QString missing = qtPath(folder.path("0adamage.dat"));
    QtUserDialogs dialogs("Dmgedit");

    whenOpen<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(missing);
        static_cast<QDialog&>(dialog).accept();  // accept() as the OK button runs it
    });
    EXPECT_EQ(dialogs.openPath(), missing);

    whenOpen<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    // A rejected dialog gives nullopt rather than an empty path.
    EXPECT_EQ(dialogs.openPath(), std::nullopt);
}

TEST(QtUserDialogsTest, HitBoxDialogsOfferGltfFilesAndTheSaveAsksBeforeReplacing) {
    QtUserDialogs dialogs("Dmgedit");
    for (QFileDialog* dialog : {&dialogs.openHitBoxes(), &dialogs.saveHitBoxes()}) {
        EXPECT_EQ(dialog->nameFilters(), QStringList{"glTF hit boxes (*.glb *.gltf)"});
        EXPECT_EQ(dialog->defaultSuffix(), "glb");
        // Unlike the damage dialogs, the hit-box save asks before replacing a file.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    }
    EXPECT_EQ(dialogs.openHitBoxes().acceptMode(), QFileDialog::AcceptOpen);
    // ExistingFile: the hit-box open accepts only a file that exists.
    EXPECT_EQ(dialogs.openHitBoxes().fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialogs.saveHitBoxes().acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialogs.saveHitBoxes().fileMode(), QFileDialog::AnyFile);
}

// Where a dialog showed, and the name it offered.
struct DialogStart {
    QString folder;
    QString name;
    bool operator==(const DialogStart&) const = default;
};

DialogStart startOf(QFileDialog& dialog) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    // The name field is looked up by object name; "?" marks a dialog without one, and it fails
    // every comparison below.
    return {dialog.directory().absolutePath(), edit != nullptr ? edit->text() : "?"};
}

TEST(QtUserDialogsTest, HitBoxDialogsStartBesideTheDamageFileThenBesideTheLastHitBoxFile) {
    dmg::test::TempFolder start;
    dmg::test::TempFolder damage;
    dmg::test::TempFolder scenes;
    damage.write("00damage.dat", std::string(2110, '\0'));
    // Written so that the file exists and the ExistingFile open dialog accepts it.
    scenes.write("boxes.glb", "glTF");
    const QString chosen = qtPath(scenes.path("boxes.glb"));
    // start is where the dialogs begin before any file is loaded or saved.
    QtUserDialogs dialogs("Dmgedit", qtPath(start.path()));

    DialogStart seen;
    whenOpen<QFileDialog>([&](QFileDialog& dialog) {
        seen = startOf(dialog);
        dialog.reject();
    });
    EXPECT_EQ(dialogs.saveHitBoxPath(), std::nullopt);
    // The cancelled save opened in start, with no name offered.
    EXPECT_EQ(seen, (DialogStart{QDir(qtPath(start.path())).absolutePath(), ""}));

    // The damage file's folder, but not its name: that is no name for a hit-box file.
    dialogs.fileLoadedOrSaved(qtPath(damage.path("00damage.dat")));
    whenOpen<QFileDialog>([&](QFileDialog& dialog) {
        seen = startOf(dialog);
        dialog.selectFile(chosen);
        static_cast<QDialog&>(dialog).accept();
    });
    // The accepted pick is returned, and the next dialog starts beside it.
    EXPECT_EQ(dialogs.openHitBoxPath(), chosen);
    EXPECT_EQ(seen, (DialogStart{QDir(qtPath(damage.path())).absolutePath(), ""}));

    whenOpen<QFileDialog>([&](QFileDialog& dialog) {
        seen = startOf(dialog);
        dialog.reject();
    });
    EXPECT_EQ(dialogs.saveHitBoxPath(), std::nullopt);
    // The third dialog opens in the scenes folder and offers the last chosen name.
    EXPECT_EQ(seen, (DialogStart{QDir(qtPath(scenes.path())).absolutePath(), "boxes.glb"}));
}

}  // namespace
}  // namespace dmg::test
