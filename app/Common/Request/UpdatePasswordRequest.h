#pragma once
#include <string>

#include "Common/Request/BaseRequest.h"

// Replaces the session user's password; the platform checks the old one first.
class UpdatePasswordRequest : public BaseRequest {
public:
    UpdatePasswordRequest(const std::string& accessToken, const std::string& deviceId, const std::string& oldPassword,
                          const std::string& password);
};
