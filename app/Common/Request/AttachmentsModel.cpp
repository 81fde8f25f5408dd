/*
 * After the generic fill, builds a project model's attachment list from the answer, and gives the
 * first attachment's address as the project's picture.
 */
#include "Common/Request/AttachmentsModel.h"

bool AttachmentsModel::parseWithJsonObject(const JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    auto found = value.find("attachments");
    // A missing or non-array "attachments" key still counts as success and leaves the list as it
    // was.
    if (found == value.end() || !found->is_array()) return true;
    for (const auto& element : *found) {
        auto attachment = std::make_shared<Attachment>();
        // Elements that the attachment fill rejects are dropped, so list positions may differ from
        // those of the answer's array.
        if (attachment->parseWithJsonObject(element)) attachments.push_back(std::move(attachment));
    }
    return true;
}

std::optional<std::string> AttachmentsModel::firstImageUrl() const {
    if (attachments.empty()) return std::nullopt;
    return attachments.front()->filePath;
}
