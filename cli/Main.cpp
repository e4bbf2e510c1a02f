#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Dmgtool.h"
#include "cli/ExportCommand.h"
#include "cli/RenderCommand.h"
#include "data/OutOfMemory.h"
#include "data/TemporaryFiles.h"

namespace {

// The characters the user's terminal shows, from the locale the environment names; the tool's
// own locale stays "C", so that no number text depends on it.
dmg::exchange::Charset terminalCharset() {
    const locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (user == locale_t{}) {
        return dmg::exchange::Charset::Ascii;
    }
    const bool utf8 = std::string_view(nl_langinfo_l(CODESET, user)) == "UTF-8";
    freelocale(user);
    return utf8 ? dmg::exchange::Charset::Utf8 : dmg::exchange::Charset::Ascii;
}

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
    dmg::cli::showMessagesIn(terminalCharset());
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<const dmg::cli::Command*> commands = dmg::cli::CoreCommands();
    commands.push_back(&dmg::cli::RenderCommand());
    commands.push_back(&dmg::cli::ExportCommand());
    return dmg::cli::runDmgtool(args, commands, std::cout, std::cerr);
}
