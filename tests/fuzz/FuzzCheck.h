#pragma once

#include <concepts>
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

// A check runs thousands of times an input and almost always holds: its message is a text as
// it stands, or is built by the function given only once the property is broken.
inline void expect(bool holds, const char* what) {
    if (!holds) {
        fail(what);
    }
}

template <std::invocable Message>
void expect(bool holds, Message&& what) {
    if (!holds) {
        fail(what());
    }
}

}  // namespace dmg::test
