/*
 * Builds the POST for the binding code, with the fixed type "thirdPartyBinding" and with the
 * session's token and device id naming the account.
 */
#include "Common/Request/ThirdLoginBindPhoneSendVerificationCodeRequest.h"

#include "Common/Request/ApiPaths.h"

ThirdLoginBindPhoneSendVerificationCodeRequest::ThirdLoginBindPhoneSendVerificationCodeRequest(
    const std::string& phone, const std::string& accessToken, const std::string& deviceId) {
    setPath(checkUserAndsendVerificationCodePath);
    setPostParams(
        {{"phone", phone}, {"type", "thirdPartyBinding"}, {"accessToken", accessToken}, {"deviceId", deviceId}});
}
