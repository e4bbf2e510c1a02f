#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

#include "widgets/UserDialogs.h"

namespace dmg::test {

// The dialogs of a test: each file dialog answers with the next scripted path (nullopt is a
// cancel; a dialog that opens with nothing scripted fails the test and cancels), and every
// plain message and error box text is recorded in order.
class ScriptedDialogs : public widgets::UserDialogs {
  public:
    std::deque<std::optional<QString>> openPaths;
    std::deque<std::optional<QString>> savePaths;
    std::deque<std::optional<QString>> hitBoxOpenPaths;
    std::deque<std::optional<QString>> hitBoxSavePaths;
    // Run as the open dialog or an error box opens, to look at the windows at that moment.
    std::function<void()> onOpen;
    std::function<void()> onError;

    // Answers the box of a file in use by another program; it is told the file's name and may
    // ask whether the file is still in use. Without it the box fails the test and cancels.
    std::function<bool(const QString& fileName, const std::function<bool()>& stillInUse)>
        onFileInUse;

    QStringList messages;
    QStringList errors;
    // Every file the windows reported as loaded or saved, in order.
    QStringList filesLoadedOrSaved;

    std::optional<QString> openPath() override {
        if (onOpen) {
            onOpen();
        }
        return next(openPaths, "open");
    }
    std::optional<QString> savePath() override { return next(savePaths, "save"); }
    std::optional<QString> openHitBoxPath() override {
        return next(hitBoxOpenPaths, "hit-box open");
    }
    std::optional<QString> saveHitBoxPath() override {
        return next(hitBoxSavePaths, "hit-box save");
    }
    void fileLoadedOrSaved(const QString& path) override { filesLoadedOrSaved << path; }
    void message(const QString& text) override { messages << text; }
    void errorBox(const QString& text) override {
        if (onError) {
            onError();
        }
        errors << text;
    }
    bool waitWhileInUse(const QString& fileName, const std::function<bool()>& stillInUse) override {
        if (!onFileInUse) {
            ADD_FAILURE() << "the box of a file in use opened with no answer scripted";
            return false;
        }
        return onFileInUse(fileName, stillInUse);
    }

  private:
    static std::optional<QString> next(std::deque<std::optional<QString>>& answers,
                                       const char* dialog) {
        if (answers.empty()) {
            ADD_FAILURE() << "the " << dialog << " dialog opened with no answer scripted";
            return std::nullopt;
        }
        // Taken apart rather than copied: g++ 12 at -O2 warns about copying an optional QString.
        const bool cancelled = !answers.front().has_value();
        const QString path = answers.front().value_or(QString());
        answers.pop_front();
        if (cancelled) {
            return std::nullopt;
        }
        return path;
    }
};

}  // namespace dmg::test
