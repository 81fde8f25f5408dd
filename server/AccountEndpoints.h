#pragma once

#include "EndpointTable.h"

// Signing in with a phone number and password, or with a third-party account; the phone-number
// checks and SMS codes of registration and password reset, and the quick binding of a number.
namespace AccountEndpoints {

// The SMS code every number receives on the demo platform.
inline const std::string demoVerificationCode = "123456";

void registerAll(EndpointTable& table);

// A mainland mobile number: "1" and ten more digits.
bool isCellPhone(const std::string& phone);

// A wrong password, an unknown number, a locked or a suspended account: success true with the
// account error code, no "data". A number with too many wrong passwords of late is refused for a while:
// success false and ERROR_USER_LOCKED.
nlohmann::ordered_json passwordLogin(const EndpointRequest& request);
// Needs a known "thirdParty" ("QQ", "WECHAT", "WEIBO"), an "identifier" and the share-and-login
// service's "thirdPartyToken" for that identifier.
nlohmann::ordered_json thirdPartyLogin(const EndpointRequest& request);
// {"data": whether an account has the "phone"}.
nlohmann::ordered_json checkUserExisting(const EndpointRequest& request);
// {"data": true} once a code is "sent" to a valid "phone" for the "type" "userRegistration" or
// "resetPassword" (a reset needs an existing account: "ERROR_USER_NOT_FOUND").
nlohmann::ordered_json sendVerificationCode(const EndpointRequest& request);
// {"accessToken": a new session of the number's account, made when there is none} for the right
// "verificationCode"; an empty "accessToken" and "ERROR_USER_INCORRECT_VERIFICATION_CODE" for a wrong one.
nlohmann::ordered_json quickBinding(const EndpointRequest& request);

}  // namespace AccountEndpoints
