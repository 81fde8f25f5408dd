/*
 * Builds the POST to the security info update, which stores a phone number and a password on the
 * signed-in account.
 */
#include "Common/Request/ThirdLoginBindPhoneSetPwdRequest.h"

#include "Common/Request/ApiPaths.h"

ThirdLoginBindPhoneSetPwdRequest::ThirdLoginBindPhoneSetPwdRequest(const std::string& phone,
                                                                   const std::string& accessToken,
                                                                   const std::string& deviceId,
                                                                   const std::string& password,
                                                                   const std::string& verificationCode) {
    setPath(updateSecurityInfoPath);
    // The constructor takes the password fourth and the code last, so callers must pass them in
    // that order; swapping the two strings still compiles.
    setPostParams({{"phone", phone},
                   {"password", password},
                   {"accessToken", accessToken},
                   {"deviceId", deviceId},
                   {"verificationCode", verificationCode}});
}
