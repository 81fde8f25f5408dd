/*
 * Parses the home answer: the envelope and the search hint, then the category list, which starts
 * with a fixed hot-spot entry followed by the answer's categories in order.
 */
#include "Common/Request/HomeResponse.h"

#include "Common/Logging.h"

HomeResponse::HomeResponse() { registerField("randomProjectTitle", &randomProjectTitle); }

bool HomeResponse::parseWithJsonObject(const JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    // Added before "categories" is checked, so the hot-spot entry is present even when the key is
    // missing or not an array.
    categories.push_back(ProjectCategoryItem::create(hotspotCategoryName, hotspotCategoryTitle));
    auto found = value.find("categories");
    if (found == value.end() || !found->is_array()) return true;
    for (const auto& element : *found) {
        auto item = std::make_shared<ProjectCategoryItem>();
        // An element whose parse fails is dropped and the loop goes on with the next one.
        if (!item->parseWithJsonObject(element)) continue;
        XPLog(item->title);
        categories.push_back(std::move(item));
    }
    return true;
}
