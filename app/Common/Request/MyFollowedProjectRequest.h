#pragma once
#include "Common/Request/UserProjectPageRequest.h"

// The projects the session user follows, one page (answer: a ProjectListModel whose projects carry
// their "followingId").
class MyFollowedProjectRequest : public UserProjectPageRequest {
public:
    MyFollowedProjectRequest(const std::string& accessToken, const std::string& deviceId, int64_t pageStart,
                             int64_t pageSize);
};
