#pragma once
#include <string>
#include <vector>

#include "Common/Request/BaseRequest.h"

// Ends the session user's follows named in "idList" (follow identifiers, not project identifiers).
class RemoveMyFollowedProjectRequest : public BaseRequest {
public:
    RemoveMyFollowedProjectRequest(const std::string& accessToken, const std::string& deviceId,
                                   const std::vector<std::string>& idList);
};
