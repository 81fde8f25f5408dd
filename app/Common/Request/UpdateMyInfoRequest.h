#pragma once
#include "Common/Request/BaseRequest.h"

// Stores a password and a name on the signed-in account.
class UpdateMyInfoRequest : public BaseRequest {
public:
    UpdateMyInfoRequest(const std::string& accessToken, const std::string& deviceId, const std::string& password,
                        const std::string& name);
};
