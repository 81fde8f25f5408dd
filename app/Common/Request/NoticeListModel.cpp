/*
 * Parses a notice page: the paging envelope through PageModel, then each element of "data" into a
 * new NoticeModel, keeping only those whose parse succeeds.
 */
#include "Common/Request/NoticeListModel.h"

bool NoticeListModel::parseWithJsonObject(const JSON& value) {
    if (!PageModel::parseWithJsonObject(value)) return false;
    auto list = value.find("data");
    // A missing or non-array list still counts as a successful parse, with no notices added.
    if (list == value.end() || !list->is_array()) return true;
    for (const auto& element : *list) {
        auto notice = std::make_shared<NoticeModel>();
        if (notice->parseWithJsonObject(element)) data.push_back(notice);
    }
    return true;
}
