#pragma once
#include <cstdint>
#include <string>

#include "Common/Request/BaseRequest.h"

// One page of a list of the session user's projects: a POST whose JSON body holds "accessToken",
// "deviceId", "pageStart" and "pageSize", the two numbers as decimal texts.
class UserProjectPageRequest : public BaseRequest {
protected:
    UserProjectPageRequest(const std::string& path, const std::string& accessToken, const std::string& deviceId,
                           int64_t pageStart, int64_t pageSize);
};
