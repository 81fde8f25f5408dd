#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "IndexedOrderedMap.h"

// A decoded JSON value. Null, boolean, integer, real, string, array and object stay apart;
// object members keep their order, and a member is found by its key in constant time.
using JSON = nlohmann::basic_json<IndexedOrderedMap>;

namespace NSJSONSerialization {

// True for an object or array (at the top) whose strings are valid UTF-8 and whose numbers are finite.
bool isValidJSONObject(const JSON& value);

// Reads an object or an array; a top-level scalar, malformed or over-deep text gives nothing.
std::optional<JSON> JSONObjectWithData(const std::string& data);

// Compact text (no white space, members in their own order), or nothing when the value is not valid.
std::optional<std::string> dataWithJSONObject(const JSON& value);

}  // namespace NSJSONSerialization
