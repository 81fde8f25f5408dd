#pragma once
#include <cstdint>
#include <string>

#include "Common/Request/BaseRequest.h"

// GET "app/getCharityProjectNotices": one page of a project's notices ("0": every project's).
class NoticeListRequest : public BaseRequest {
public:
    NoticeListRequest(const std::string& projectId, int64_t pageStart, int64_t pageSize);
};
