/*
 * Hands the value to NSJSONSerialization, whose empty result means it could not be written.
 */
#include "Common/Request/JsonString.h"

std::optional<std::string> jsonString(const JSON& value) { return NSJSONSerialization::dataWithJSONObject(value); }
