/*
 * Runs the box that waits for another program to release a file. The constructor lays out a
 * plain-text label with Wait and Cancel buttons and wires them to the timer. Wait switches the box
 * into waiting: the text changes, Wait disappears, and Cancel becomes Give up. The timer then
 * calls the stillInUse callback until it reports the file free, and the box then accepts itself.
 */
#include "FileInUseBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace dmg::ui {

FileInUseBox::FileInUseBox(const QString& title, const QString& fileName,
                           std::function<bool()> stillInUse)
    : fileName_(fileName),
      stillInUse_(std::move(stillInUse)),
      text_(new QLabel(fileName + " is in use by another program.", this)),
      timer_(new QTimer(this)) {
    setWindowTitle(title);
    // File names may hold "<", ">" and "&": the text is shown as it is, never as markup.
    text_->setTextFormat(Qt::PlainText);
    auto* buttons = new QDialogButtonBox(this);
    wait_ = buttons->addButton("Wait", QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    connect(wait_, &QPushButton::clicked, this, &FileInUseBox::startWaiting);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(timer_, &QTimer::timeout, this, &FileInUseBox::askAgain);
}

void FileInUseBox::startWaiting() {
    text_->setText("Waiting for " + fileName_ + ", which another program is using...");
    wait_->hide();
    cancel_->setText("Give up");
    // The first question comes one interval (100 ms) after Wait is pressed, not at once.
    timer_->start(kAskEveryMilliseconds);
}

void FileInUseBox::askAgain() {
    // The timer is stopped before accept(), so no later tick calls stillInUse_ again.
    if (!stillInUse_()) {
        timer_->stop();
        accept();
    }
}

}  // namespace dmg::ui
