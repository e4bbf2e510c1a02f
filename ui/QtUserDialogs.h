#pragma once

#include <QString>
#include <memory>

#include "widgets/UserDialogs.h"

class QFileDialog;
class QWidget;

namespace dmg::ui {

class OneBoxPerAction;

// The folder the editor was started from (its current folder at start-up, where a launcher
// leaves the caller's), or the user's home when that folder is gone.
QString startFolderOfThisRun();

// The real dialogs. Both file dialogs start in the folder of the file last loaded or saved,
// with its name; before any file, in the start folder. The hit-box dialogs keep a file of their
// own (openHitBoxes()). Every message box is captioned with the
// application title. One user action shows at most one box.
class QtUserDialogs : public widgets::UserDialogs {
  public:
    // startFolder: where the file dialogs start before any file; by default the folder the
    // editor was started from, else the user's home.
    explicit QtUserDialogs(const QString& title,
                           const QString& startFolder = startFolderOfThisRun());
    ~QtUserDialogs() override;

    std::optional<QString> openPath() override;
    std::optional<QString> savePath() override;
    std::optional<QString> openHitBoxPath() override;
    std::optional<QString> saveHitBoxPath() override;
    void fileLoadedOrSaved(const QString& path) override;
    void message(const QString& text) override;
    void errorBox(const QString& text) override;
    bool waitWhileInUse(const QString& fileName, const std::function<bool()>& stillInUse) override;

    // The editor's main window, which every box and file dialog shown from now on belongs to.
    void setMainWindow(QWidget* mainWindow);

    // The file-open and file-save dialogs of the main window, made when first asked for: a file
    // dialog reads its folder as it is made, work that start-up need not wait for.
    QFileDialog& opendmg();
    QFileDialog& Savedmg();
    // The open and save dialogs of hit-box files, made when first asked for. They start beside
    // the hit-box file last chosen, with its name; before one, in the folder of the damage file
    // in use, else in the start folder.
    QFileDialog& openHitBoxes();
    QFileDialog& saveHitBoxes();

  private:
    std::optional<QString> chosenHitBoxPath(QFileDialog& dialog);

    std::unique_ptr<QFileDialog> opendmg_;
    std::unique_ptr<QFileDialog> Savedmg_;
    std::unique_ptr<QFileDialog> openHitBoxes_;
    std::unique_ptr<QFileDialog> saveHitBoxes_;
    QWidget* mainWindow_ = nullptr;
    QString title_;
    QString startFolder_;
    // The file last loaded or saved, offered by both dialogs; empty before the first.
    QString fileLoadedOrSaved_;
    // The hit-box file last chosen in either hit-box dialog; empty before the first.
    QString hitBoxFile_;
    std::unique_ptr<OneBoxPerAction> actions_;
};

}  // namespace dmg::ui
