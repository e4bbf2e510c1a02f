#include <QApplication>
#include <QString>
#include <filesystem>
#include <system_error>

#include "EditorWindows.h"
#include "data/DamageDocument.h"
#include "text/AppDir.h"
#include "ui/QtUserDialogs.h"

namespace {

std::string executablePath(const char* argv0) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0) : path.string();
}

}  // namespace

int main(int argc, char** argv) {
    // The editor reads no command line: Qt sees only the program's name.
    char fallbackName[] = "dmgedit";
    char* programName = argc > 0 ? argv[0] : fallbackName;
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QApplication application(qtArgc, qtArgv);

    const QString title =
        QString::fromStdString(dmg::ApplicationTitle(executablePath(programName)));
    QtUserDialogs dialogs(title);
    dmg::DamageDocument document;

    EditorWindows windows = CreateEditorWindows(document, dialogs);
    if (!windows.Form1) {
        return 0;
    }
    ShowMainWindow(*windows.Form1);
    return application.exec();
}
