#pragma once

#include <string>

#include "data/Error.h"

namespace dmg::test {

// The text of the dmg::Error that action throws, or "no error".
template <typename Action>
std::string errorText(Action&& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace dmg::test
