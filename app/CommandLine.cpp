#include "CommandLine.h"

#include <QCommandLineParser>
#include <QDir>

namespace dmg::app {

namespace {

const char* const kProgramName = "dmgedit";
const char* const kDescription =
    "Edits the 2110-byte damage files of a flight simulator: the records in a grid, the\n"
    "percentage command and the hit-box viewer. FILE, when given, is loaded at start-up\n"
    "as the load command loads a chosen file.";

// What is wrong with a command line the parser refused, in the GNU manner: lower case, no full
// stop, the first unknown option alone.
QString refusalReason(const QCommandLineParser& parser) {
    if (!parser.unknownOptionNames().isEmpty()) {
        return "unknown option '" + parser.unknownOptionNames().front() + "'";
    }
    QString reason = parser.errorText();
    if (reason.endsWith('.')) {
        reason.chop(1);
    }
    if (!reason.isEmpty()) {
        reason[0] = reason[0].toLower();
    }
    return reason;
}

}  // namespace

QString refusalMessage(const CommandLine& line) {
    return QString::fromLatin1(kProgramName) + ": " + line.text + "\nTry '" + kProgramName +
           " --help' for more information.\n";
}

CommandLine parseCommandLine(const QStringList& arguments, const QString& startFolder) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addPositionalArgument("FILE", "The damage file to load, for example 1Fdamage.dat.",
                                 "[FILE]");
    // Options of its own rather than Qt's standard ones: Qt's --help-all would list toolkit
    // options that the editor never hands to Qt.
    const QCommandLineOption help({"h", "help"}, "Displays this help.");
    const QCommandLineOption version({"v", "version"}, "Displays the version.");
    parser.addOptions({help, version});

    CommandLine line;
    if (!parser.parse(arguments)) {
        line.action = CommandLine::Action::Refuse;
        line.text = refusalReason(parser);
        return line;
    }
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::PrintHelp;
        // The parser names the program after the application object, which does not exist yet
        // when the editor reads its command line.
        line.text = parser.helpText();
        line.text.replace(0, line.text.indexOf(" [options]"),
                          QStringLiteral("Usage: ") + kProgramName);
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::PrintVersion;
        line.text =
            QString::fromLatin1(kProgramName) + ' ' + QCoreApplication::applicationVersion() + '\n';
        return line;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        line.action = CommandLine::Action::Refuse;
        line.text = "only one FILE can be loaded, " + QString::number(files.size()) + " given";
        return line;
    }
    if (!files.isEmpty()) {
        // Made absolute, never cleaned: "a/../b" need not name "b" when "a" is a link.
        line.file = QDir(startFolder).absoluteFilePath(files.front());
    }
    return line;
}

}  // namespace dmg::app
