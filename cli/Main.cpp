#include <iostream>
#include <string>
#include <vector>

#include "cli/Dmgtool.h"
#include "cli/ExportCommand.h"
#include "cli/RenderCommand.h"
#include "data/TemporaryFiles.h"

int main(int argc, char** argv) {
    // A run stopped by SIGTERM, SIGINT or SIGHUP leaves no save's temporary file behind.
    dmg::removeTemporaryFilesOnSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<const dmg::cli::Command*> commands = dmg::cli::CoreCommands();
    commands.push_back(&dmg::cli::RenderCommand());
    commands.push_back(&dmg::cli::ExportCommand());
    return dmg::cli::runDmgtool(args, commands, std::cout, std::cerr);
}
