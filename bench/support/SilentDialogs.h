#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "widgets/UserDialogs.h"

namespace dmg::test {

// The dialogs of a benchmark: every file dialog is cancelled, so nothing stops at a modal
// window, and the last error box text is kept so that a failing run can say why.
class SilentDialogs : public widgets::UserDialogs {
  public:
    std::optional<QString> openPath() override { return std::nullopt; }
    std::optional<QString> savePath() override { return std::nullopt; }
    std::optional<QString> openHitBoxPath() override { return std::nullopt; }
    std::optional<QString> saveHitBoxPath() override { return std::nullopt; }
    void fileLoadedOrSaved(const QString&) override {}
    void message(const QString&) override {}
    void errorBox(const QString& text) override { lastError = text; }
    bool waitWhileInUse(const QString&, const std::function<bool()>&) override { return false; }
    QString lastError;
};

}  // namespace dmg::test
