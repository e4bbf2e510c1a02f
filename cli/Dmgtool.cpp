/*
 * Runs one dmgtool command line: help and version are answered first, and otherwise the first
 * argument picks a Command from the given list, whose options are parsed before its run function
 * is called. Every message passes through printMessage, which puts the tool name in front and
 * makes the text one printable line in the charset last given to showMessagesIn, so that charset
 * should be set before runDmgtool. Exceptions become exit statuses: a UsageError gives kExitUsage,
 * a NotFlushedError gives kExitNotFlushed, and any other gives the command's errorStatus, as does
 * standard output that fails at the final flush.
 */
#include "Dmgtool.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "data/Error.h"
#include "exchange/ValueText.h"
#include "data/Save.h"

namespace dmg::cli {

namespace {

constexpr std::string_view kToolName = "dmgtool";

// Commands appear in the order of the span, so the order of CoreCommands followed by what main
// appends.
void printHelp(std::span<const Command* const> commands, std::ostream& out) {
    out << "Usage: dmgtool COMMAND [ARGUMENTS]\n"
           "       dmgtool --help | --version\n"
           "Reads, compares, scales and draws 2110-byte damage files, and exchanges their hit\n"
           "boxes with 3-D tools as glTF.\n\n"
           "Commands:\n";
    // A summary that runs to several lines carries its own "\n      " indent, so only its first
    // line is indented here.
    for (const Command* command : commands) {
        out << "  " << command->name << ' ' << command->synopsis << "\n      " << command->summary
            << '\n';
    }
    out << "\nscale, import and render wait while another program holds the lock of a file\n"
           "they write, as long as it takes or at most --wait SECONDS (0: not at all).\n"
           "\nExit status: 0 done, 1 an error, 2 a usage error, 3 saved but a folder could\n"
           "not be flushed; diff exits 0 when the files are equal, 1 when they differ and 2\n"
           "on any error.\n";
}

// Shared by every message; it stays Ascii until showMessagesIn changes it, which main does from
// the terminal before runDmgtool.
exchange::Charset messageCharset = exchange::Charset::Ascii;

// Each message stays one line of plain text that steers no terminal, whatever a file name or a
// cell holds.
std::string oneLine(std::string_view text) {
    return exchange::printableText(text, messageCharset);
}

// Returns kExitUsage so that a caller can return its result as the exit status directly.
int reportUsageError(std::string_view message, std::ostream& err) {
    err << kToolName << ": " << oneLine(message) << " (see dmgtool --help)\n";
    return kExitUsage;
}

// Output that never reached standard output (a full disk, a closed pipe) is an error, found
// when the stream is flushed at the end.
bool outputFailed(std::ostream& out, std::ostream& err) {
    // Flushing pushes buffered output out now, so a write that fails sets the stream's state here
    // rather than going unseen after the run.
    out.flush();
    if (out) {
        return false;
    }
    printMessage(err, "cannot write to standard output");
    return true;
}

int runCommand(const Command& command, std::span<const std::string> args, std::ostream& out,
               std::ostream& err) {
    try {
        const Arguments parsed = Arguments::parse(args, command.options);
        const int status = command.run(parsed, out, err);
        // A failed flush overrides even a success: a dump into a closed pipe exits with the
        // command's errorStatus, not 0.
        return outputFailed(out, err) ? command.errorStatus : status;
    } catch (const UsageError& fault) {
        // The command name goes in front, e.g. "dmgtool: dump: --format must be csv or json, not
        // "x" (see dmgtool --help)".
        return reportUsageError(std::string(command.name) + ": " + fault.what(), err);
    } catch (const NotFlushedError& fault) {
        printMessage(err, fault.what());
        return kExitNotFlushed;
    } catch (const std::exception& fault) {
        printMessage(err, errorMessage(fault));
        return command.errorStatus;
    }
}

// Returns nullptr when no command has the name; with duplicate names, the first in the span wins.
const Command* findCommand(std::span<const Command* const> commands, std::string_view name) {
    const auto found =
        std::find_if(commands.begin(), commands.end(),
                     [name](const Command* command) { return command->name == name; });
    return found == commands.end() ? nullptr : *found;
}

// "--help" anywhere before "--" asks for the help, whatever else the line holds.
bool asksForHelp(std::span<const std::string> args) {
    // "--" stops the scan, so a "--help" after it stays an ordinary argument; "-h" counts the same
    // as "--help".
    for (const std::string& arg : args) {
        if (arg == "--") {
            return false;
        }
        if (arg == "--help" || arg == "-h") {
            return true;
        }
    }
    return false;
}

}  // namespace

int runDmgtool(std::span<const std::string> args, std::span<const Command* const> commands,
               std::ostream& out, std::ostream& err) {
    // Help wins even over an unknown command: "dmgtool bogus --help" prints the help and exits 0.
    if (asksForHelp(args)) {
        printHelp(commands, out);
        return outputFailed(out, err) ? kExitFailure : kExitSuccess;
    }
    if (args.empty()) {
        return reportUsageError("no command given", err);
    }
    // "--version" counts only as the first argument; anywhere else it goes to the command's own
    // option parsing.
    if (args.front() == "--version") {
        out << kToolName << ' ' << DMG_VERSION << '\n';
        return outputFailed(out, err) ? kExitFailure : kExitSuccess;
    }
    const Command* command = findCommand(commands, args.front());
    if (command == nullptr) {
        return reportUsageError("unknown command \"" + args.front() + "\"", err);
    }
    // subspan(1) drops the command name, so the command sees only its own arguments.
    return runCommand(*command, args.subspan(1), out, err);
}

void showMessagesIn(exchange::Charset charset) {
    messageCharset = charset;
}

void printMessage(std::ostream& err, std::string_view message) {
    err << kToolName << ": " << oneLine(message) << '\n';
}

// This order is the order in the help; main appends render and export after these.
std::vector<const Command*> CoreCommands() {
    return {&CellsCommand(), &DumpCommand(), &ImportCommand(), &ScaleCommand(), &DiffCommand()};
}

}  // namespace dmg::cli
