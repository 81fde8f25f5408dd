#pragma once
#include <cstdint>
#include <string>

#include "Common/Request/BaseRequest.h"

// One page of a home category ("app/getHomeProjects"); read the answer with HomeModel.
class HomeProjectRequest : public BaseRequest {
public:
    HomeProjectRequest(const std::string& categoryName, int64_t pageStart, int64_t pageSize);
};
