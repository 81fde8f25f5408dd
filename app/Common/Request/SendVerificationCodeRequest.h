#pragma once
#include "Common/Request/BaseRequest.h"

// What an SMS verification code is for.
enum class SendVerificationCodeType { userRegistration, resetPassword };

// The value sent as "type": the case's own name.
std::string sendVerificationCodeTypeName(SendVerificationCodeType type);

// Has an SMS verification code sent to the phone number.
class SendVerificationCodeRequest : public BaseRequest {
public:
    SendVerificationCodeRequest(const std::string& phone, SendVerificationCodeType type);

    // The number the request was made for.
    std::string phone;
};
