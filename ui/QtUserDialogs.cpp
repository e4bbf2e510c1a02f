#include "QtUserDialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

#include "FileInUseBox.h"
#include "ModalInputGate.h"
#include "OneBoxPerAction.h"
#include "widgets/WindowPlacement.h"

namespace dmg::ui {

namespace {

const char* const kDamageFileFilter = "XXdamage.dat (??damage.dat)";
const char* const kHitBoxFileFilter = "glTF hit boxes (*.glb *.gltf)";

std::unique_ptr<QFileDialog> makeFileDialog(QFileDialog::AcceptMode mode) {
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setAcceptMode(mode);
    // The load command checks the name itself, so a name of no file is accepted here.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QString::fromLatin1(kDamageFileFilter));
    // The filter's entry reads its description alone; Qt would append the pattern to it.
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    return dialog;
}

// Return in the name field can close the dialog while its completion pop-up is still shown;
// the pop-up would stay on the screen and keep the mouse and keyboard from the next box.
void closeCompletionPopup(QFileDialog& dialog) {
    for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
        if (completer->popup() != nullptr) {
            completer->popup()->hide();
        }
    }
}

// Before any file, the dialog shows the start folder and an empty name. After one, it shows the
// file's folder with its name selected, so that Return takes it again and typing replaces it;
// each time anew, since the dialog stays where the user left it, and a bare name typed there
// must name a file where the user sees it.
void startIn(QFileDialog& dialog, const QString& fileLoadedOrSaved, const QString& startFolder) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (fileLoadedOrSaved.isEmpty()) {
        dialog.setDirectory(startFolder);
        if (name != nullptr) {
            name->clear();
        }
        return;
    }
    dialog.setDirectory(QFileInfo(fileLoadedOrSaved).absolutePath());
    dialog.selectFile(fileLoadedOrSaved);
    if (name != nullptr) {
        name->selectAll();
    }
}

// A box or dialog belongs to the main window, where there is one: the window system then keeps
// it above and beside it, on Wayland as on X.
void belongToMainWindow(QDialog& dialog, QWidget* mainWindow) {
    if (mainWindow != nullptr) {
        widgets::keepWithWindow(dialog, *mainWindow);
    }
}

std::unique_ptr<QFileDialog> makeHitBoxDialog(QFileDialog::AcceptMode mode) {
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    dialog->setNameFilter(QString::fromLatin1(kHitBoxFileFilter));
    // A name typed without a suffix becomes a binary glTF file.
    dialog->setDefaultSuffix(QStringLiteral("glb"));
    return dialog;
}

// Before any hit-box file, a hit-box dialog shows the damage file's folder without a name: the
// damage file's own name is no name for a hit-box file.
void startHitBoxDialogIn(QFileDialog& dialog, const QString& hitBoxFile,
                         const QString& fileLoadedOrSaved, const QString& startFolder) {
    if (!hitBoxFile.isEmpty() || fileLoadedOrSaved.isEmpty()) {
        startIn(dialog, hitBoxFile, startFolder);
        return;
    }
    startIn(dialog, QString(), QFileInfo(fileLoadedOrSaved).absolutePath());
}

std::optional<QString> chosenPath(QFileDialog& dialog, QWidget* mainWindow) {
    belongToMainWindow(dialog, mainWindow);
    ModalInputGate gate(dialog);
    const int result = dialog.exec();
    closeCompletionPopup(dialog);
    gate.close();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

void showBox(QMessageBox::Icon icon, const QString& title, const QString& text,
             QWidget* mainWindow) {
    // Without a parent widget the box is centred on the screen and blocks every window.
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    // File names may hold "<", ">" and "&": the text is shown as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    belongToMainWindow(box, mainWindow);
    ModalInputGate gate(box);
    box.exec();
    gate.close();
}

}  // namespace

QString startFolderOfThisRun() {
    const QString current = QDir::currentPath();
    return !current.isEmpty() && QFileInfo(current).isDir() ? current : QDir::homePath();
}

QtUserDialogs::QtUserDialogs(const QString& title, const QString& startFolder)
    : title_(title), startFolder_(startFolder), actions_(std::make_unique<OneBoxPerAction>()) {}

QtUserDialogs::~QtUserDialogs() = default;

QFileDialog& QtUserDialogs::opendmg() {
    if (!opendmg_) {
        opendmg_ = makeFileDialog(QFileDialog::AcceptOpen);
    }
    return *opendmg_;
}

QFileDialog& QtUserDialogs::Savedmg() {
    if (!Savedmg_) {
        Savedmg_ = makeFileDialog(QFileDialog::AcceptSave);
    }
    return *Savedmg_;
}

QFileDialog& QtUserDialogs::openHitBoxes() {
    if (!openHitBoxes_) {
        openHitBoxes_ = makeHitBoxDialog(QFileDialog::AcceptOpen);
    }
    return *openHitBoxes_;
}

QFileDialog& QtUserDialogs::saveHitBoxes() {
    if (!saveHitBoxes_) {
        saveHitBoxes_ = makeHitBoxDialog(QFileDialog::AcceptSave);
    }
    return *saveHitBoxes_;
}

std::optional<QString> QtUserDialogs::openPath() {
    startIn(opendmg(), fileLoadedOrSaved_, startFolder_);
    return chosenPath(opendmg(), mainWindow_);
}

std::optional<QString> QtUserDialogs::savePath() {
    startIn(Savedmg(), fileLoadedOrSaved_, startFolder_);
    return chosenPath(Savedmg(), mainWindow_);
}

std::optional<QString> QtUserDialogs::openHitBoxPath() {
    return chosenHitBoxPath(openHitBoxes());
}

std::optional<QString> QtUserDialogs::saveHitBoxPath() {
    return chosenHitBoxPath(saveHitBoxes());
}

// Both hit-box dialogs start beside the hit-box file chosen last in either.
std::optional<QString> QtUserDialogs::chosenHitBoxPath(QFileDialog& dialog) {
    startHitBoxDialogIn(dialog, hitBoxFile_, fileLoadedOrSaved_, startFolder_);
    std::optional<QString> chosen = chosenPath(dialog, mainWindow_);
    if (chosen) {
        hitBoxFile_ = *chosen;
    }
    return chosen;
}

void QtUserDialogs::fileLoadedOrSaved(const QString& path) {
    fileLoadedOrSaved_ = path;
}

void QtUserDialogs::setMainWindow(QWidget* mainWindow) {
    mainWindow_ = mainWindow;
}

void QtUserDialogs::message(const QString& text) {
    if (!actions_->takeTheBox()) {
        return;
    }
    showBox(QMessageBox::NoIcon, title_, text, mainWindow_);
}

void QtUserDialogs::errorBox(const QString& text) {
    if (!actions_->takeTheBox()) {
        return;
    }
    showBox(QMessageBox::Critical, title_, text, mainWindow_);
}

bool QtUserDialogs::waitWhileInUse(const QString& fileName,
                                   const std::function<bool()>& stillInUse) {
    // A question, as the file dialogs are: it is no box of the action's own.
    FileInUseBox box(title_, fileName, stillInUse);
    ModalInputGate gate(box);
    const int result = box.exec();
    gate.close();
    return result == QDialog::Accepted;
}

}  // namespace dmg::ui
