#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <memory>

#include "tests/support/OpenDialogs.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestFiles.h"
#include "ui/QtUserDialogs.h"

namespace dmg::test {
namespace {

using ui::QtUserDialogs;

// Texts with the characters Qt would take for markup; Linux file names may hold them all.
const char* const kMarkupLikeTexts[] = {
    "/home/a/<b>bold</b>/00damage.dat does not exist..",
    "/tmp/x & y/01damage.dat saved...",
    "/tmp/<i>/02damage.dat",
    "Cannot open file /opt/<br>/DM Row Headers.txt.",
};

struct BoxKind {
    const char* name;
    void (QtUserDialogs::*show)(const QString&);
};

void PrintTo(const BoxKind& param, std::ostream* out) {
    *out << param.name;
}

class BoxTextTest : public ::testing::TestWithParam<std::tuple<BoxKind, const char*>> {};

TEST_P(BoxTextTest, IsShownAsPlainText) {
    const auto& [kind, text] = GetParam();
    QtUserDialogs dialogs("Dmgedit");
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    whenOpen<QMessageBox>([&](QMessageBox& box) {
        format = box.textFormat();
        if (const auto* label = box.findChild<QLabel*>("qt_msgbox_label")) {
            shown = label->text();
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        } else {
            ADD_FAILURE() << "the box has no text label";
        }
        box.accept();
    });
    (dialogs.*kind.show)(QString::fromUtf8(text));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, QString::fromUtf8(text));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxTextTest,
    ::testing::Combine(::testing::Values(BoxKind{"Message", &QtUserDialogs::message},
                                         BoxKind{"ErrorBox", &QtUserDialogs::errorBox}),
                       ::testing::ValuesIn(kMarkupLikeTexts)));

struct FileDialogKind {
    const char* name;
    std::optional<QString> (QtUserDialogs::*run)();
};

void PrintTo(const FileDialogKind& param, std::ostream* out) {
    *out << param.name;
}

class FileDialogTest : public ::testing::TestWithParam<FileDialogKind> {
  protected:
    QLineEdit* nameEdit(QFileDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
        EXPECT_NE(edit, nullptr) << "no file name field";
        return edit;
    }
    // Runs the dialog, puts text into its name field and presses Return. The text is set in one
    // go: typed key by key, it would open the completion pop-up, which takes the Return.
    std::optional<QString> typeAndReturn(const QString& text) {
        whenOpen<QFileDialog>([this, text](QFileDialog& dialog) {
            QLineEdit* edit = nameEdit(dialog);
            if (edit == nullptr) {
                dialog.reject();
                return;
            }
            edit->setText(text);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        return (dialogs.*GetParam().run)();
    }

    // What the dialog shows as it opens: its folder and its name field, and what is selected.
    struct Shown {
        QString folder;
        QString name;
        QString selected;
    };
    // Runs the dialog, notes what it shows, then puts text into its name field and presses
    // Return. One key typed over the selection replaces it; the rest goes in at once (see above).
    std::optional<QString> lookAndType(Shown& shown, const QString& text) {
        whenOpen<QFileDialog>([this, &shown, text](QFileDialog& dialog) {
            QLineEdit* edit = nameEdit(dialog);
            if (edit == nullptr) {
                dialog.reject();
                return;
            }
            shown = {dialog.directory().absolutePath(), edit->text(), edit->selectedText()};
            QTest::keyClick(edit, text.front().toLatin1());
            edit->insert(text.mid(1));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        return (dialogs.*GetParam().run)();
    }

    dmg::test::TempFolder folder;
    dmg::test::TempFolder elsewhere;
    QtUserDialogs dialogs{"Dmgedit", qtPath(folder.path())};
};

TEST_P(FileDialogTest, TheFilterReadsItsDescriptionAlone) {
    QStringList entries;
    whenOpen<QFileDialog>([&](QFileDialog& dialog) {
        if (const auto* filters = dialog.findChild<QComboBox*>("fileTypeCombo")) {
            for (int i = 0; i < filters->count(); ++i) {
                entries << filters->itemText(i);
            }
        }
        dialog.reject();
    });
    (dialogs.*GetParam().run)();
    EXPECT_EQ(entries, QStringList{"XXdamage.dat"});
}

TEST_P(FileDialogTest, BeforeAnyFileItStartsInTheStartFolderWithNoName) {
    Shown shown;
    EXPECT_EQ(lookAndType(shown, "05damage.dat"), qtPath(folder.path("05damage.dat")));
    EXPECT_EQ(shown.folder, qtPath(folder.path()));
    EXPECT_EQ(shown.name, "");
    // A name chosen but never loaded or saved moves nothing.
    EXPECT_EQ(lookAndType(shown, "06damage.dat"), qtPath(folder.path("06damage.dat")));
    EXPECT_EQ(shown.folder, qtPath(folder.path()));
    EXPECT_EQ(shown.name, "");
}

TEST_P(FileDialogTest, AFileLoadedOrSavedTakesBothDialogsToItsFolderWithItsNameSelected) {
    elsewhere.write("1Fdamage.dat", std::string(2110, '\0'));
    dialogs.fileLoadedOrSaved(qtPath(elsewhere.path("1Fdamage.dat")));
    for (auto run : {&QtUserDialogs::openPath, &QtUserDialogs::savePath}) {
        Shown shown;
        whenOpen<QFileDialog>([this, &shown](QFileDialog& dialog) {
            if (QLineEdit* edit = nameEdit(dialog)) {
                shown = {dialog.directory().absolutePath(), edit->text(), edit->selectedText()};
            }
            dialog.reject();
        });
        (dialogs.*run)();
        EXPECT_EQ(shown.folder, qtPath(elsewhere.path()));
        EXPECT_EQ(shown.name, "1Fdamage.dat");
        EXPECT_EQ(shown.selected, "1Fdamage.dat");
    }
    // A bare name typed over it names a file in that folder.
    Shown shown;
    EXPECT_EQ(lookAndType(shown, "2Adamage.dat"), qtPath(elsewhere.path("2Adamage.dat")));
}

TEST_P(FileDialogTest, TheNextRunShowsTheFileLoadedOrSavedSelectedSoTypingReplacesIt) {
    folder.write("00damage.dat", std::string(2110, '\0'));
    const QString first = qtPath(folder.path("00damage.dat"));
    ASSERT_EQ(typeAndReturn(first), first);
    // As the main window does once the file has been loaded or saved.
    dialogs.fileLoadedOrSaved(first);

    QString shownName;
    QString selectedName;
    whenOpen<QFileDialog>([&](QFileDialog& dialog) {
        QLineEdit* edit = nameEdit(dialog);
        if (edit == nullptr) {
            dialog.reject();
            return;
        }
        shownName = edit->text();
        selectedName = edit->selectedText();
        // One key typed over the selection replaces it; the rest goes in at once (see above).
        QTest::keyClick(edit, Qt::Key_0);
        edit->insert("1damage.dat");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    const std::optional<QString> second = (dialogs.*GetParam().run)();

    EXPECT_FALSE(shownName.isEmpty());
    EXPECT_TRUE(first.endsWith(shownName)) << shownName.toStdString();
    EXPECT_EQ(selectedName, shownName);
    EXPECT_EQ(second, qtPath(folder.path("01damage.dat")));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FileDialogTest,
                         ::testing::Values(FileDialogKind{"Open", &QtUserDialogs::openPath},
                                           FileDialogKind{"Save", &QtUserDialogs::savePath}),
                         [](const ::testing::TestParamInfo<FileDialogKind>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace dmg::test
