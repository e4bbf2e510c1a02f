#pragma once

#include <QString>
#include <memory>

#include "widgets/UserDialogs.h"

class QFileDialog;

namespace dmg::ui {

class OneBoxPerAction;

// The real dialogs. Both file dialogs live as long as this object from their first use on, so
// that each one starts where it was left the last time; every message box is captioned with the
// application title.
// One user action shows at most one box.
class QtUserDialogs : public widgets::UserDialogs {
  public:
    explicit QtUserDialogs(const QString& title);
    ~QtUserDialogs() override;

    std::optional<QString> openPath() override;
    std::optional<QString> savePath() override;
    void message(const QString& text) override;
    void errorBox(const QString& text) override;

    // The file-open and file-save dialogs of the main window, made when first asked for: a file
    // dialog reads its folder as it is made, work that start-up need not wait for.
    QFileDialog& opendmg();
    QFileDialog& Savedmg();

  private:
    std::unique_ptr<QFileDialog> opendmg_;
    std::unique_ptr<QFileDialog> Savedmg_;
    QString title_;
    // The paths each dialog returned last, offered again the next time it opens.
    QString lastOpened_;
    QString lastSaved_;
    std::unique_ptr<OneBoxPerAction> actions_;
};

}  // namespace dmg::ui
