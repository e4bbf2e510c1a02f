#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "hitbox/UnderlayChooser.h"

namespace dmg::app {

// What the editor's command line asks for: `dmgedit [--underlay MESH [--underlay-up y|z]
// [--underlay-scale S]] [FILE]`, `--help` or `--version`.
struct CommandLine {
    enum class Action { Run, PrintHelp, PrintVersion, Refuse };
    Action action = Action::Run;
    // Run: the file to load once start-up has finished, made absolute against the folder the
    // editor was started in, otherwise taken as given.
    std::optional<QString> file;
    // Run: the mesh to show under the viewer's boxes, its path made absolute as FILE's is.
    std::optional<hitbox::UnderlayRequest> underlay;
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
