// Prints AppDir() so that a test can run it from a folder of its choice.
#include <cstdio>

#include "captions/AppDir.h"

int main() {
    std::fputs(dmg::AppDir().c_str(), stdout);
    return 0;
}
