#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "Arguments.h"
#include "exchange/ValueText.h"

namespace dmg::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// Every file was written, but a folder could not be flushed: the new bytes may not survive a
// power cut. A command that also failed on a file exits 1.
inline constexpr int kExitNotFlushed = 3;

// One dmgtool command. run returns the exit status of a normal outcome; a UsageError it throws
// ends the tool with status 2, a NotFlushedError with status 3, any other error with errorStatus.
struct Command {
    std::string_view name;
    std::string_view synopsis;  // the arguments, as the help shows them
    std::string_view summary;
    std::span<const KnownOption> options;
    int (*run)(const Arguments& args, std::ostream& out, std::ostream& err);
    int errorStatus = kExitFailure;
};

// Writes "dmgtool: MESSAGE" as one line, for errors a command reports and goes on after.
void printMessage(std::ostream& err, std::string_view message);
// The characters a message may show as they are, from the user's locale; ASCII until told.
void showMessagesIn(exchange::Charset charset);

const Command& CellsCommand();
const Command& DumpCommand();
const Command& ImportCommand();
const Command& ScaleCommand();
const Command& DiffCommand();

}  // namespace dmg::cli
