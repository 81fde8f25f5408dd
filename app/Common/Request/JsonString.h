#pragma once
#include <optional>
#include <string>

#include "Foundation/NSJSONSerialization.h"

// A dictionary or array as compact JSON text; nothing when it cannot be written as JSON.
std::optional<std::string> jsonString(const JSON& value);
