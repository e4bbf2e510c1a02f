#include <QApplication>
#include <QDir>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "ApplicationIdentity.h"
#include "CommandLine.h"
#include "DisplayOpening.h"
#include "EditorWindows.h"
#include "captions/AppDir.h"
#include "data/DamageDocument.h"
#include "data/OutOfMemory.h"
#include "data/TemporaryFiles.h"
#include "exchange/ValueText.h"
#include "ui/QtUserDialogs.h"

using dmg::app::CommandLine;
using dmg::app::EditorWindows;
using dmg::app::nameTheApplication;
using dmg::app::openDisplayOrExit;
using dmg::app::openFilesFromOutside;
using dmg::app::openUnderlaysFromOutside;
using dmg::app::parseCommandLine;
using dmg::app::refusalMessage;
using dmg::app::startEditorWindows;

namespace {

// The running executable's path, or the name it was started by where the system will not say.
std::string applicationPath(const char* argv0) {
    const std::string path = dmg::executablePath();
    return path.empty() ? std::string(argv0) : path;
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

// Before any library's start-up code, which allocates too.
void reportOutOfMemoryFirstOfAll(int, char**, char**) {
    dmg::reportUncaughtOutOfMemory("dmgedit");
}
[[gnu::section(".preinit_array"),
  gnu::used]] void (*firstOfAll)(int, char**, char**) = reportOutOfMemoryFirstOfAll;

}  // namespace

int main(int argc, char** argv) {
    char fallbackName[] = "dmgedit";
    char* programName = argc > 0 ? argv[0] : fallbackName;

    // The command line is read before any window exists, so that --help and --version need no
    // display.
    QCoreApplication::setApplicationVersion(QString::fromLatin1(DMG_VERSION));
    const CommandLine line = parseCommandLine(
        argc > 0 ? argumentsOf(argc, argv) : QStringList{fallbackName}, QDir::currentPath());
    switch (line.action) {
        case CommandLine::Action::PrintHelp:
        case CommandLine::Action::PrintVersion:
            std::fputs(line.text.toLocal8Bit().constData(), stdout);
            return 0;
        case CommandLine::Action::Refuse: {
            // The refused word is the user's: shown so that no byte of it can steer the terminal.
            CommandLine shown = line;
            shown.text = QString::fromStdString(dmg::exchange::printableText(
                line.text.toStdString(), dmg::exchange::terminalCharset()));
            std::fputs(refusalMessage(shown).toLocal8Bit().constData(), stderr);
            return 2;
        }
        case CommandLine::Action::Run:
            break;
    }

    // Before Qt starts any thread: a terminating signal then removes a save's temporary file.
    if (dmg::removeTemporaryFilesOnSignals() == dmg::SignalWatch::InSignalHandler) {
        std::fprintf(stderr, "dmgedit: %s\n", dmg::kSignalHandlerNote);
    }

    // Qt sees only the program's name, so that no argument is ever taken as one of its options.
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    const std::unique_ptr<QApplication> application = openDisplayOrExit(qtArgc, qtArgv);
    nameTheApplication();

    const QString title =
        QString::fromStdString(dmg::applicationTitle(applicationPath(programName)));
    dmg::ui::QtUserDialogs dialogs(title);
    dmg::DamageDocument document;

    EditorWindows windows = startEditorWindows(document, dialogs);
    if (!windows.Form1) {
        return 0;
    }
    dialogs.setMainWindow(windows.Form1.get());
    if (windows.hbox) {
        openUnderlaysFromOutside(*windows.hbox, dialogs, line.underlay);
    }
    openFilesFromOutside(*windows.Form1, dialogs, line.file);
    return QApplication::exec();
}
