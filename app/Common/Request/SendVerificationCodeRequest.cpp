/*
 * Builds the POST that asks for an SMS code, sending the phone number and the name of the code's
 * purpose.
 */
#include "Common/Request/SendVerificationCodeRequest.h"

#include "Common/Request/ApiPaths.h"

std::string sendVerificationCodeTypeName(SendVerificationCodeType type) {
    switch (type) {
        case SendVerificationCodeType::resetPassword: return "resetPassword";
        case SendVerificationCodeType::userRegistration: break;
    }
    // Registration is also the result for a value outside the enum.
    return "userRegistration";
}

SendVerificationCodeRequest::SendVerificationCodeRequest(const std::string& phone, SendVerificationCodeType type)
    : phone(phone) {
    setPath(sendVerificationCodePath);
    setPostParams(JSON{{"phone", phone}, {"type", sendVerificationCodeTypeName(type)}});
}
