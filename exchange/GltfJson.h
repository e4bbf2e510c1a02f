#pragma once

// Reading the JSON of a glTF file: the parse and checked access to its members. Internal to
// exchange/. Every fault throws dmg::Error with a message that says where it lies ("accessor 3:
// \"count\" is not a whole number").

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace dmg::exchange::gltf {

using Json = nlohmann::json;

// Throws dmg::Error "where: why".
[[noreturn]] void refuse(const std::string& where, const std::string& why);

// The JSON text as a document. A text that is no JSON object, or that nests deeper than any
// glTF file needs, throws.
Json parseDocument(std::string_view text);

// "node 5", "accessor 3": how messages name an element of one of the document's arrays.
std::string elementName(const char* array, std::uint64_t index);

// The member or nullptr when the object lacks it.
const Json* findMember(const Json& object, const char* key);

// The document's top-level array named key (an empty one when it is missing).
const Json& topArray(const Json& document, const char* key);

// Element index of the top-level array named key, which must exist and be an object; where
// names the place the index came from.
const Json& element(const Json& document, const char* key, std::uint64_t index,
                    const std::string& where);

// A whole number of at least 0 (JSON numbers such as 3.0 or 1e2 are no index).
std::optional<std::uint64_t> optionalWhole(const Json& object, const char* key,
                                           const std::string& where);
std::uint64_t requiredWhole(const Json& object, const char* key, const std::string& where);

// An array of count finite numbers, or nullopt when the member is missing.
std::optional<std::vector<double>> optionalNumbers(const Json& object, const char* key,
                                                   std::size_t count, const std::string& where);

std::optional<std::string> optionalString(const Json& object, const char* key,
                                          const std::string& where);

}  // namespace dmg::exchange::gltf
