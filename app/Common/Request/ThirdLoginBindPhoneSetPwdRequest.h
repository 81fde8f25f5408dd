#pragma once
#include "Common/Request/BaseRequest.h"

// Stores a phone number and a password on the signed-in account, with the SMS code sent to the number.
class ThirdLoginBindPhoneSetPwdRequest : public BaseRequest {
public:
    ThirdLoginBindPhoneSetPwdRequest(const std::string& phone, const std::string& accessToken,
                                     const std::string& deviceId, const std::string& password,
                                     const std::string& verificationCode);
};
