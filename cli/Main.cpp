#include <iostream>
#include <string>
#include <vector>

#include "cli/Dmgtool.h"
#include "cli/RenderCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<const dmg::cli::Command*> commands = dmg::cli::CoreCommands();
    commands.push_back(&dmg::cli::RenderCommand());
    const int status = dmg::cli::RunDmgtool(args, commands, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "dmgtool: cannot write to standard output\n";
        return dmg::cli::kExitFailure;
    }
    return status;
}
