#include "exchange/MeshAxes.h"

#include <bit>
#include <cmath>
#include <string>

#include "exchange/ValueText.h"

namespace dmg::exchange {

namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) {
        return false;
    }
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        const char c = tail[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != ending[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

UpAxis usualUpAxis(std::string_view path) {
    return endsWithIgnoringCase(path, ".stl") || endsWithIgnoringCase(path, ".ply") ? UpAxis::Z
                                                                                    : UpAxis::Y;
}

std::array<float, 3> toModelAxes(float x, float y, float z, UpAxis up, float scale) {
    const std::array<float, 3> turned =
        up == UpAxis::Y ? std::array{x, -z, y} : std::array{x, y, z};
    return {turned[0] * scale, turned[1] * scale, turned[2] * scale};
}

UpAxis parseUpAxis(std::string_view text) {
    if (text == "y") {
        return UpAxis::Y;
    }
    if (text == "z") {
        return UpAxis::Z;
    }
    throw ValueError("must be y or z, not " + quoteForMessage(text));
}

float parseMeshScale(std::string_view text) {
    const std::string refusal = "must be a number above 0, not " + quoteForMessage(text);
    float scale = 0;
    try {
        scale = std::bit_cast<float>(parseSingleText(text));
    } catch (const ValueError&) {
        throw ValueError(refusal);
    }
    if (!std::isfinite(scale) || scale <= 0) {
        throw ValueError(refusal);
    }
    return scale;
}

}  // namespace dmg::exchange
