#include <iostream>
#include <string>
#include <vector>

#include "cli/Dmgtool.h"
#ifdef DMG_CLI_WITH_RENDER
#include "cli/RenderCommand.h"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<const dmg::cli::Command*> commands = dmg::cli::CoreCommands();
#ifdef DMG_CLI_WITH_RENDER
    commands.push_back(&dmg::cli::RenderCommand());
#endif
    const int status = dmg::cli::RunDmgtool(args, commands, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "dmgtool: cannot write to standard output\n";
        return dmg::cli::kExitFailure;
    }
    return status;
}
