#pragma once
#include "Common/Request/BaseRequest.h"

// Exchanges a phone number and the SMS code sent to it for the access token of the number's account.
class BindingPhoneRequest : public BaseRequest {
public:
    BindingPhoneRequest(const std::string& verificationCode, const std::string& deviceId, const std::string& phone);
};
