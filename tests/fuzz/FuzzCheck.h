#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace dmg::test {

// Each target defines the name its broken properties are reported under.
extern const char* const kTargetName;

// A broken property ends the run at once, so that libFuzzer keeps the input that broke it.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", kTargetName, what.c_str());
    std::abort();
}

inline void expect(bool holds, const std::string& what) {
    if (!holds) {
        fail(what);
    }
}

}  // namespace dmg::test
