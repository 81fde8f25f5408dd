#pragma once
#include <memory>
#include <vector>

#include "Common/BaseModel.h"
#include "Common/Request/NoticeModel.h"

// The answer of "app/getCharityProjectNotice": the notice, and its attachment objects as the server
// sent them (only the JSON objects of an "attachments" array are kept).
class NoticeDetailModel : public BaseModel {
public:
    NoticeDetailModel() = default;
    bool parseWithJsonObject(const JSON& value) override;

    std::shared_ptr<NoticeModel> data = std::make_shared<NoticeModel>();
    std::vector<JSON> attachmentsData;
};
