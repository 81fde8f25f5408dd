/*
 * Builds the quick-binding call: setting a non-empty JSON body makes it a POST carrying the SMS
 * code, the device id and the phone number.
 */
#include "Common/Request/BindingPhoneRequest.h"

#include "Common/Request/ApiPaths.h"

BindingPhoneRequest::BindingPhoneRequest(const std::string& verificationCode, const std::string& deviceId,
                                         const std::string& phone) {
    setPath(quickBindingPath);
    setPostParams(JSON{{"verificationCode", verificationCode}, {"deviceId", deviceId}, {"phone", phone}});
}
