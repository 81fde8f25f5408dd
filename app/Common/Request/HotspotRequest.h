#pragma once
#include <cstdint>
#include <string>

#include "Common/Request/BaseRequest.h"

// One page of the hot-spot list ("app/getHotAndStickProjects"); read the answer with HomeModel.
class HotspotRequest : public BaseRequest {
public:
    HotspotRequest(const std::string& categoryName, int64_t pageStart, int64_t pageSize);
};
