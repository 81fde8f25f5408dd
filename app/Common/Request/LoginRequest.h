#pragma once
#include "Common/Request/BaseRequest.h"

// Password login: the phone number, the password and the device's identity.
class LoginRequest : public BaseRequest {
public:
    LoginRequest(const std::string& phone, const std::string& password);
};

// Adds the device's identity ("deviceId", "phoneModel", "phonePlatform", "phonePlatformVersion") to a body.
void addDeviceParams(JSON& body);
