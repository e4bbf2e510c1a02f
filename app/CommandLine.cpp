#include "CommandLine.h"

#include <QCommandLineParser>
#include <QDir>

#include "exchange/MeshPlacementText.h"
#include "exchange/ValueText.h"

namespace dmg::app {

namespace {

const char* const kProgramName = "dmgedit";
const char* const kDescription =
    "Edits the 2110-byte damage files of a flight simulator: the records in a grid, the\n"
    "percentage command and the hit-box viewer. FILE, when given, is loaded at start-up\n"
    "as the load command loads a chosen file. --underlay shows a mesh file under the\n"
    "viewer's boxes for this run; nothing is stored.";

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

// The mesh under the boxes and its placement, or the reason the options are refused, in
// dmgtool render's words.
std::optional<hitbox::UnderlayRequest> underlayRequest(
    const QCommandLineParser& parser, const QCommandLineOption& mesh, const QCommandLineOption& up,
    const QCommandLineOption& scale, const QString& startFolder, QString& refusal) {
    for (const QCommandLineOption* option : {&up, &scale}) {
        if (parser.isSet(*option) && !parser.isSet(mesh)) {
            refusal = "--" + option->names().front() + " needs --underlay";
            return std::nullopt;
        }
    }
    if (!parser.isSet(mesh)) {
        return std::nullopt;
    }
    hitbox::UnderlayRequest request;
    request.path = QDir(startFolder).absoluteFilePath(parser.value(mesh));
    try {
        if (parser.isSet(up)) {
            request.placement.up = exchange::parseUpAxis(parser.value(up).toStdString());
        }
    } catch (const exchange::ValueError& fault) {
        refusal = "--underlay-up " + QString::fromStdString(fault.what());
        return std::nullopt;
    }
    try {
        if (parser.isSet(scale)) {
            request.placement.scale = exchange::parseMeshScale(parser.value(scale).toStdString());
        }
    } catch (const exchange::ValueError& fault) {
        refusal = "--underlay-scale " + QString::fromStdString(fault.what());
        return std::nullopt;
    }
    return request;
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
    const QCommandLineOption underlay("underlay",
                                      "Shows the mesh file MESH (glTF, OBJ, STL, PLY, FBX, "
                                      "Collada, 3DS ...) under the viewer's boxes.",
                                      "MESH");
    const QCommandLineOption underlayUp(
        "underlay-up", "The mesh's up axis, y or z (by default Z for STL and PLY, else Y).", "y|z");
    const QCommandLineOption underlayScale(
        "underlay-scale",
        "Multiplies the mesh's units by S, a number above 0 (0.01 for centimetres).", "S");
    parser.addOptions({help, version, underlay, underlayUp, underlayScale});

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
    QString refusal;
    line.underlay =
        underlayRequest(parser, underlay, underlayUp, underlayScale, startFolder, refusal);
    if (!refusal.isEmpty()) {
        line.action = CommandLine::Action::Refuse;
        line.text = refusal;
        return line;
    }
    if (!files.isEmpty()) {
        // Made absolute, never cleaned: "a/../b" need not name "b" when "a" is a link.
        line.file = QDir(startFolder).absoluteFilePath(files.front());
    }
    return line;
}

}  // namespace dmg::app
