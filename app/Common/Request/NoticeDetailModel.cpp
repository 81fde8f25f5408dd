#include "Common/Request/NoticeDetailModel.h"

#include "Common/Logging.h"

bool NoticeDetailModel::parseWithJsonObject(const JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    auto notice = value.find("data");
    if (notice == value.end() || !notice->is_object()) return true;
    data->parseWithJsonObject(*notice);
    auto attachments = notice->find("attachments");
    if (attachments == notice->end()) return true;
    XPLog(attachments->dump(-1, ' ', false, JSON::error_handler_t::replace));
    if (!attachments->is_array()) return true;
    for (const auto& attachment : *attachments) {
        if (attachment.is_object()) attachmentsData.push_back(attachment);
    }
    return true;
}
