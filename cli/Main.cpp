#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Dmgtool.h"
#include "cli/ExportCommand.h"
#include "cli/RenderCommand.h"
#include "data/OutOfMemory.h"
#include "data/TemporaryFiles.h"
#include "exchange/ValueText.h"

namespace {

// Before any library's start-up code, which allocates too.
void reportOutOfMemoryFirstOfAll(int, char**, char**) {
    dmg::reportUncaughtOutOfMemory("dmgtool");
}
[[gnu::section(".preinit_array"),
  gnu::used]] void (*firstOfAll)(int, char**, char**) = reportOutOfMemoryFirstOfAll;

}  // namespace

int main(int argc, char** argv) {
    // A run stopped by SIGTERM, SIGINT, SIGHUP or SIGQUIT leaves no save's temporary file behind.
    if (dmg::removeTemporaryFilesOnSignals() == dmg::SignalWatch::InSignalHandler) {
        std::fprintf(stderr, "dmgtool: %s\n", dmg::kSignalHandlerNote);
    }
    dmg::cli::showMessagesIn(dmg::exchange::terminalCharset());
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<const dmg::cli::Command*> commands = dmg::cli::CoreCommands();
    commands.push_back(&dmg::cli::RenderCommand());
    commands.push_back(&dmg::cli::ExportCommand());
    return dmg::cli::runDmgtool(args, commands, std::cout, std::cerr);
}
