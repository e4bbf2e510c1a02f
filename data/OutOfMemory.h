#pragma once

namespace dmg {

// Makes an allocation that fails where nothing catches it (in a library's start-up code before
// main, or in main itself) end the program with "PROGRAM: Out of memory" on standard error and
// status 1 rather than an abort. Any other exception that nothing catches ends it as before.
// Called first of all, from the program's .preinit_array, with the name it has in its messages.
void reportUncaughtOutOfMemory(const char* program);

}  // namespace dmg
