#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "Command.h"

namespace dmg::cli {

// The commands that need no drawing library.
std::vector<const Command*> CoreCommands();

// Runs dmgtool with the arguments after the program name and returns the exit status. Output
// goes to out, flushed at the end: output that could not be written is an error with the
// command's error status. Every message goes to err as one line beginning "dmgtool: ".
int runDmgtool(std::span<const std::string> args, std::span<const Command* const> commands,
               std::ostream& out, std::ostream& err);

}  // namespace dmg::cli
