#pragma once

#include <optional>
#include <string>
#include <vector>

#include "EndpointTable.h"

class DemoCatalog;

// The published notices of the projects ("信息公示") and one notice with its attachment files.
namespace NoticeEndpoints {

void registerAll(EndpointTable& table);

// The demo notices of the catalog (with content and attachments, whose sizes are left out), newest first: of
// one project, or of every project when `projectId` is empty.
std::vector<nlohmann::ordered_json> demoNotices(const DemoCatalog& catalog, const std::string& projectId = "");
// The newest notice of one project, made without the others; nothing for an unknown project or one
// without notices.
std::optional<nlohmann::ordered_json> latestNoticeOf(const DemoCatalog& catalog, const std::string& projectId);

}  // namespace NoticeEndpoints
