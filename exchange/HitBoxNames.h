#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "data/RecordLayout.h"

namespace dmg::exchange {

// What a node of the hit-box scene stands for: a record's box or its point.
enum class HitBoxRole { Box, Point };

struct HitBoxPart {
    HitBoxRole role;
    int record;  // 1 to 30

    bool operator==(const HitBoxPart&) const = default;
};

// The fields of a record's two corners and its point, x, y and z.
inline constexpr std::array<Field, 3> kCorner1Fields = {Field::corner1X, Field::corner1Y,
                                                        Field::corner1Z};
inline constexpr std::array<Field, 3> kCorner2Fields = {Field::corner2X, Field::corner2Y,
                                                        Field::corner2Z};
inline constexpr std::array<Field, 3> kPointFields = {Field::pointX, Field::pointY, Field::pointZ};

// Blender keeps 63 bytes of a name: the role and the record number come first, so that a cut
// caption never loses them.
inline constexpr std::size_t kNodeNameLimit = 63;

// "HB07 Left wing" or "PT07 Left wing" ("HB07" alone without a caption), at most 63 bytes of
// UTF-8: a caption's invalid UTF-8 becomes U+FFFD and a cut never splits a character.
std::string hitBoxNodeName(HitBoxPart part, std::string_view caption);

// The part a node name stands for: "HB" or "PT", two digits, then the end of the name or a
// character that is no letter, digit or "_" ("HB07.001", a copy Blender named, counts too).
// nullopt for any other name; a number outside 1 to 30 throws dmg::Error naming the node.
std::optional<HitBoxPart> hitBoxPartNamed(std::string_view name);

// A node name in double quotes for a message: valid UTF-8 stays as it is, a control character
// or a stray byte is shown as \xNN (printableText), and a long name is cut.
std::string quoteNodeName(std::string_view name);

// "box" or "point", as the nodes' extras give the role.
const char* roleName(HitBoxRole role);

}  // namespace dmg::exchange
