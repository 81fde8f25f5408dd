/*
 * Parses the notice answer in two ways: a copying parse for a const answer, and one that moves the
 * attachment objects out of a mutable answer. Both share the template parseNotice, which fills the
 * notice from "data" and returns its attachment array, const or mutable to match the answer. Only
 * elements of that array that are JSON objects are kept.
 */
#include "Common/Request/NoticeDetailModel.h"

#include <utility>

#include "Common/Logging.h"

template <class Answer>
Answer* NoticeDetailModel::parseNotice(Answer& value) {
    auto notice = value.find("data");
    if (notice == value.end() || !notice->is_object()) return nullptr;
    data->parseWithJsonObject(*notice);
    auto attachments = notice->find("attachments");
    // Without an "attachments" key the notice is still filled, but no attachments are returned.
    if (attachments == notice->end()) return nullptr;
    // The replace handler puts replacement characters in place of invalid UTF-8 instead of
    // throwing, so the log line cannot abort the parse.
    XPLog(attachments->dump(-1, ' ', false, JSON::error_handler_t::replace));
    return attachments->is_array() ? &*attachments : nullptr;
}

bool NoticeDetailModel::parseWithJsonObject(const JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    if (const JSON* attachments = parseNotice(value)) {
        for (const auto& attachment : *attachments) {
            if (attachment.is_object()) attachmentsData.push_back(attachment);
        }
    }
    return true;
}

bool NoticeDetailModel::parseTakingAttachments(JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    if (JSON* attachments = parseNotice(value)) {
        for (auto& attachment : *attachments) {
            // A moved element is left valid but unspecified, so the answer's attachments must not
            // be read after this parse.
            if (attachment.is_object()) attachmentsData.push_back(std::move(attachment));
        }
    }
    return true;
}
