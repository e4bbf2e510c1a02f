#include "QtUserDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

const char* const kDamageFileFilter = "XXdamage.dat (??damage.dat)";

std::unique_ptr<QFileDialog> makeFileDialog(QFileDialog::AcceptMode mode) {
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setAcceptMode(mode);
    // The load command checks the name itself, so a name of no file is accepted here.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QString::fromLatin1(kDamageFileFilter));
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    return dialog;
}

std::optional<QString> chosenPath(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

void showBox(QMessageBox::Icon icon, const QString& title, const QString& text) {
    // Without a parent the box is centred on the screen and blocks every window.
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    box.exec();
}

}  // namespace

QtUserDialogs::QtUserDialogs(const QString& title)
    : opendmg(makeFileDialog(QFileDialog::AcceptOpen)),
      Savedmg(makeFileDialog(QFileDialog::AcceptSave)),
      title_(title) {}

QtUserDialogs::~QtUserDialogs() = default;

std::optional<QString> QtUserDialogs::openPath() {
    return chosenPath(*opendmg);
}

std::optional<QString> QtUserDialogs::savePath() {
    return chosenPath(*Savedmg);
}

void QtUserDialogs::message(const QString& text) {
    showBox(QMessageBox::NoIcon, title_, text);
}

void QtUserDialogs::errorBox(const QString& text) {
    showBox(QMessageBox::Critical, title_, text);
}
