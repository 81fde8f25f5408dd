#pragma once
#include <memory>
#include <vector>

#include "Common/PageModel.h"
#include "Common/Request/NoticeModel.h"

// The answer of "app/getCharityProjectNotices". The parse appends the notice objects of "data" (other
// elements are skipped) and never empties `data`: use a fresh model per answer.
class NoticeListModel : public PageModel {
public:
    NoticeListModel() = default;
    bool parseWithJsonObject(const JSON& value) override;

    std::vector<std::shared_ptr<NoticeModel>> data;
};
