/*
 * Parses the up axis and scale given for a mesh on a command line, throwing ValueError with a
 * message that quotes the refused text.
 */
#include "exchange/MeshPlacementText.h"

#include <bit>
#include <cmath>
#include <string>

#include "exchange/ValueText.h"

namespace dmg::exchange {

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
        // Any parse failure is reported as the same refusal; zero, negatives, NaN and infinities
        // are refused below.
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
