#pragma once

#include <QString>
#include <optional>

// How the windows ask for paths and show messages. The Qt implementation opens real dialogs;
// tests use a scripted one, so that no modal dialog ever blocks a test.
class UserDialogs {
  public:
    virtual ~UserDialogs() = default;
    // The open dialog (filter "XXdamage.dat (??damage.dat)", accepts missing names);
    // nullopt when the user cancels.
    virtual std::optional<QString> openPath() = 0;
    // The save dialog (same filter, no overwrite question); nullopt when the user cancels.
    virtual std::optional<QString> savePath() = 0;
    // The plain message box: no icon, one OK button, centred, modal.
    virtual void message(const QString& text) = 0;
    // The standard error box: stop icon, one OK button. text is shown as given.
    virtual void errorBox(const QString& text) = 0;
};
