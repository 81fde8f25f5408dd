#pragma once
#include "Common/Request/BaseRequest.h"

// Checks that a phone number is free and sends an SMS code to it, for binding it to the signed-in account.
class ThirdLoginBindPhoneSendVerificationCodeRequest : public BaseRequest {
public:
    ThirdLoginBindPhoneSendVerificationCodeRequest(const std::string& phone, const std::string& accessToken,
                                                   const std::string& deviceId);
};
