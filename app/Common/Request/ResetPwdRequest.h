#pragma once
#include "Common/Request/BaseRequest.h"

// Sets a new password for the account of a phone number, with the SMS code sent to it.
class ResetPwdRequest : public BaseRequest {
public:
    ResetPwdRequest(const std::string& phone, const std::string& verificationCode, const std::string& password);
};
