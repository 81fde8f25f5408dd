/*
 * Builds the password reset POST, with the phone, the SMS code and the new password in the body.
 */
#include "Common/Request/ResetPwdRequest.h"

#include "Common/Request/ApiPaths.h"

ResetPwdRequest::ResetPwdRequest(const std::string& phone, const std::string& verificationCode,
                                 const std::string& password) {
    setPath(resetPasswordPath);
    setPostParams({{"phone", phone}, {"verificationCode", verificationCode}, {"password", password}});
}
