#pragma once
#include <string>

#include "Common/Request/BaseRequest.h"

// Makes the session's user follow the project. The body holds "projectId", "accessToken" and "deviceId".
class FollowProjectRequest : public BaseRequest {
public:
    FollowProjectRequest(const std::string& projectId, const std::string& accessToken, const std::string& deviceId);
};
