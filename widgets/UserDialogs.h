#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace dmg::widgets {

// How the windows ask for paths and show messages. The Qt implementation opens real dialogs;
// tests use a scripted one, so that no modal dialog ever blocks a test.
class UserDialogs {
  public:
    virtual ~UserDialogs() = default;
    // The open dialog (one filter shown as "XXdamage.dat", listing the names that match
    // "??damage.dat"; accepts missing names);
    // nullopt when the user cancels.
    virtual std::optional<QString> openPath() = 0;
    // The save dialog (same filter, no overwrite question); nullopt when the user cancels.
    virtual std::optional<QString> savePath() = 0;
    // The open and the save dialog of hit-box files (one filter, "glTF hit boxes", listing
    // "*.glb" and "*.gltf"); nullopt when the user cancels. The save dialog asks before it
    // replaces a file, since a hit-box file is no damage file the user meant to write again.
    virtual std::optional<QString> openHitBoxPath() = 0;
    virtual std::optional<QString> saveHitBoxPath() = 0;
    // The file just loaded or saved, a full path: both file dialogs start beside it from now on.
    virtual void fileLoadedOrSaved(const QString& path) = 0;
    // The plain message box: no icon, one OK button, centred, modal; text is plain text.
    virtual void message(const QString& text) = 0;
    // The standard error box: stop icon, one OK button. text is shown as given, as plain text.
    virtual void errorBox(const QString& text) = 0;
    // The box a save shows where another program holds the file's lock (FileInUseBox): true
    // once stillInUse() said the file is free after the user chose to wait, false when the user
    // cancelled or gave up. stillInUse() never waits, so the windows stay responsive.
    virtual bool waitWhileInUse(const QString& fileName,
                                const std::function<bool()>& stillInUse) = 0;
};

}  // namespace dmg::widgets
