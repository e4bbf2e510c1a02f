#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dmg::exchange {

// Standard base64 (RFC 4648, "+" and "/", "=" padding), as data: URIs carry binary data.
std::string base64Encode(std::string_view bytes);

// The bytes of a base64 text; nullopt for any character outside the alphabet, a length that is
// not a whole number of groups, or padding anywhere but at the end.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace dmg::exchange
