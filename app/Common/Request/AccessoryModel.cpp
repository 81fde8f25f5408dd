/*
 * Writes an attachment's fields as a one-line JSON object for logs.
 */
#include "Common/Request/AccessoryModel.h"

#include "Foundation/NSJSONSerialization.h"

namespace {

JSON textOrNull(const std::optional<std::string>& text) { return text ? JSON(*text) : JSON(nullptr); }

}  // namespace

std::string AccessoryModel::description() const {
    JSON keys = JSON::object();
    keys["id"] = textOrNull(id);
    keys["file_path"] = textOrNull(file_path);
    keys["file_size"] = file_size;
    keys["name"] = textOrNull(name);
    keys["type"] = textOrNull(type);
    // An indent of -1 keeps the output on one line, and the replace handler substitutes invalid
    // UTF-8 instead of throwing.
    return keys.dump(-1, ' ', false, JSON::error_handler_t::replace);
}
