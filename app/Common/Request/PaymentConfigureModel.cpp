/*
 * Fills the payment configuration list from the answer's "list" array once the base envelope has
 * been read.
 */
#include "Common/Request/PaymentConfigureModel.h"

#include "Common/Request/PaymentTypeModel.h"

bool PaymentConfigureModel::parseWithJsonObject(const JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    auto entries = value.find("list");
    if (entries == value.end() || !entries->is_array()) return true;
    for (const auto& element : *entries) {
        auto entry = std::make_shared<PaymentTypeModel>();
        // Entries are appended, so parsing twice into one model repeats them.
        if (entry->parseWithJsonObject(element)) list.push_back(entry);
    }
    return true;
}
