#pragma once
#include <string>

#include "Common/Request/BaseRequest.h"

// Asks whether the session's user follows the project. The body holds "projectId", "accessToken" and "deviceId".
class UserIsFollowingProjectRequest : public BaseRequest {
public:
    UserIsFollowingProjectRequest(const std::string& projectId, const std::string& accessToken,
                                  const std::string& deviceId);
};
