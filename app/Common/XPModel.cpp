#include "Common/XPModel.h"

#include "Common/Logging.h"

XPModel::~XPModel() { debugLog(description() + " deinit"); }

const XPModel::Field* XPModel::fieldNamed(std::string_view name) const {
    for (const auto& field : fields_)
        if (field.name == name) return &field;
    return nullptr;
}

// Every value a model is filled from was read by the JSON reader (or from an archive, whose JSON form
// is refused on the same grounds), which takes only sound UTF-8 and finite numbers: the value is valid
// for the JSON writer already, and the fill does not walk the whole answer again to say so.
bool XPModel::parseWithJsonObject(const JSON& value) {
    if (!value.is_object()) return false;
    for (const auto& [key, element] : value.items()) {
        const Field* field = fieldNamed(key);
        if (!field) continue;
        if (field->text && element.is_string()) {
            *field->text = element.get<std::string>();
        } else if (field->number) {
            if (auto number = NSNumber::fromJSON(element)) *field->number = *number;
        }
    }
    return true;
}
