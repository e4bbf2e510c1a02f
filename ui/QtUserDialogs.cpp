#include "QtUserDialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "FileInUseBox.h"
#include "ModalInputGate.h"
#include "OneBoxPerAction.h"

namespace dmg::ui {

namespace {

const char* const kDamageFileFilter = "XXdamage.dat (??damage.dat)";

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

// Offers the file chosen last time again, in its folder and with its name selected, so that
// Return takes it again and typing replaces it. A dialog left where a typed full path was
// accepted would otherwise show that name in its own folder, unselected.
void offerAgain(QFileDialog& dialog, const QString& previous) {
    if (previous.isEmpty()) {
        return;
    }
    dialog.selectFile(previous);
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->selectAll();
    }
}

std::optional<QString> chosenPath(QFileDialog& dialog, QString& previous) {
    offerAgain(dialog, previous);
    ModalInputGate gate(dialog);
    const int result = dialog.exec();
    closeCompletionPopup(dialog);
    gate.close();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    previous = dialog.selectedFiles().front();
    return previous;
}

void showBox(QMessageBox::Icon icon, const QString& title, const QString& text) {
    // Without a parent the box is centred on the screen and blocks every window.
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    // File names may hold "<", ">" and "&": the text is shown as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    ModalInputGate gate(box);
    box.exec();
    gate.close();
}

}  // namespace

QtUserDialogs::QtUserDialogs(const QString& title)
    : title_(title), actions_(std::make_unique<OneBoxPerAction>()) {}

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

std::optional<QString> QtUserDialogs::openPath() {
    return chosenPath(opendmg(), lastOpened_);
}

std::optional<QString> QtUserDialogs::savePath() {
    return chosenPath(Savedmg(), lastSaved_);
}

void QtUserDialogs::message(const QString& text) {
    if (!actions_->takeTheBox()) {
        return;
    }
    showBox(QMessageBox::NoIcon, title_, text);
}

void QtUserDialogs::errorBox(const QString& text) {
    if (!actions_->takeTheBox()) {
        return;
    }
    showBox(QMessageBox::Critical, title_, text);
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
