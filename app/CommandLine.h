#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace dmg::app {

// What the editor's command line asks for: `dmgedit [FILE]`, `--help` or `--version`.
struct CommandLine {
    enum class Action { Run, PrintHelp, PrintVersion, Refuse };
    Action action = Action::Run;
    // Run: the file to load once start-up has finished, made absolute against the folder the
    // editor was started in, otherwise taken as given.
    std::optional<QString> file;
    // The help or version text, each line ending in a line break, or the reason a command line
    // is refused, one line without a break.
    QString text;
};

// Parses arguments (the program's name first) without touching the file system.
CommandLine parseCommandLine(const QStringList& arguments, const QString& startFolder);

// What the editor prints on standard error for a refused command line: the reason after the
// program's name, then where to find help, each line ending in a line break.
QString refusalMessage(const CommandLine& line);

}  // namespace dmg::app
