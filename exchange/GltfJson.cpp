/*
 * Wraps nlohmann::json parsing and member access for the glTF reader so that each bad or missing
 * value throws dmg::Error naming its place. parseDocument limits nesting and turns the library's
 * exceptions into messages. The lookup helpers build on findMember, and element and the whole,
 * number and string readers pass a where label through to refuse, so a fault reads like "buffer
 * view 2: "byteLength" is missing".
 */
#include "GltfJson.h"

#include <cmath>
#include <map>

#include "data/Error.h"

namespace dmg::exchange::gltf {

namespace {

// A glTF document nests six levels; extras may nest more, never this many.
constexpr int kDeepestNesting = 256;

}  // namespace

void refuse(const std::string& where, const std::string& why) {
    throw Error(where + ": " + why);
}

Json parseDocument(std::string_view text) {
    // Called by the parser on each event with the current depth. Returning true keeps every value,
    // so the callback only throws once an object or array opens deeper than kDeepestNesting.
    const auto limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        if (depth > kDeepestNesting && (event == Json::parse_event_t::object_start ||
                                        event == Json::parse_event_t::array_start)) {
            throw Error("the JSON nests deeper than " + std::to_string(kDeepestNesting) +
                        " levels");
        }
        return true;
    };
    Json document;
    try {
        document = Json::parse(text.begin(), text.end(), limitDepth);
    } catch (const Json::parse_error& fault) {
        // fault.byte is the byte position the parser reports for the error.
        throw Error("the JSON is malformed at byte " + std::to_string(fault.byte));
    } catch (const Json::out_of_range&) {
        // nlohmann::json raises out_of_range here for a number too large for a double, such as
        // 1e400.
        throw Error("the JSON holds a number beyond the range of a double");
    }
    if (!document.is_object()) {
        throw Error("the JSON is no object, so no glTF document");
    }
    return document;
}

std::string elementName(const char* array, std::uint64_t index) {
    static const std::map<std::string_view, const char*> kElementNames = {
        {"accessors", "accessor"},
        {"bufferViews", "buffer view"},
        {"buffers", "buffer"},
        {"meshes", "mesh"},
        {"nodes", "node"}};
    // Known arrays get a singular, spaced name and others keep the array's key: ("bufferViews", 7)
    // gives "buffer view 7", while ("samplers", 2) gives "samplers 2".
    const auto found = kElementNames.find(array);
    return std::string(found != kElementNames.end() ? found->second : array) + " " +
           std::to_string(index);
}

const Json* findMember(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const Json& topArray(const Json& document, const char* key) {
    // Static, so the returned reference stays valid after the call. A missing array reads as
    // empty, but a present non-array throws.
    static const Json kEmpty = Json::array();
    const Json* array = findMember(document, key);
    if (array == nullptr) {
        return kEmpty;
    }
    if (!array->is_array()) {
        throw Error(std::string("\"") + key + "\" is no array");
    }
    return *array;
}

const Json& element(const Json& document, const char* key, std::uint64_t index,
                    const std::string& where) {
    const Json& array = topArray(document, key);
    // The bound is checked before indexing, giving messages such as "mesh 0: names accessor 9, but
    // the file has 4".
    if (index >= array.size()) {
        refuse(where, "names " + elementName(key, index) + ", but the file has " +
                          std::to_string(array.size()));
    }
    const Json& found = array[index];
    if (!found.is_object()) {
        refuse(elementName(key, index), "is no object");
    }
    return found;
}

std::optional<std::uint64_t> optionalWhole(const Json& object, const char* key,
                                           const std::string& where) {
    const Json* value = findMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    // nlohmann stores a non-negative integer literal as unsigned, so 3 passes, while -1, 3.0 and
    // 1e2 throw rather than reading as absent.
    if (value->is_number_unsigned()) {
        return value->get<std::uint64_t>();
    }
    refuse(where, std::string("\"") + key + "\" is no whole number of 0 or more");
}

std::uint64_t requiredWhole(const Json& object, const char* key, const std::string& where) {
    const std::optional<std::uint64_t> value = optionalWhole(object, key, where);
    if (!value) {
        refuse(where, std::string("\"") + key + "\" is missing");
    }
    return *value;
}

std::optional<std::vector<double>> optionalNumbers(const Json& object, const char* key,
                                                   std::size_t count, const std::string& where) {
    const Json* value = findMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::string what = std::string("\"") + key + "\"";
    if (!value->is_array() || value->size() != count) {
        refuse(where, what + " is no array of " + std::to_string(count) + " numbers");
    }
    std::vector<double> numbers;
    for (const Json& number : *value) {
        // Integers and floats both count as numbers, and each is read as a double.
        if (!number.is_number() || !std::isfinite(number.get<double>())) {
            refuse(where, what + " holds something other than a finite number");
        }
        numbers.push_back(number.get<double>());
    }
    return numbers;
}

std::optional<std::string> optionalString(const Json& object, const char* key,
                                          const std::string& where) {
    const Json* value = findMember(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        refuse(where, std::string("\"") + key + "\" is no string");
    }
    return value->get<std::string>();
}

}  // namespace dmg::exchange::gltf
