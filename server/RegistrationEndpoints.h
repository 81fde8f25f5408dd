#pragma once

#include "EndpointTable.h"

// Phone binding of third-party accounts and password reset. (The profile update that ends a registration
// is one of the ProfileEndpoints.)
// Every number's SMS code is AccountEndpoints::demoVerificationCode ("123456").
namespace RegistrationEndpoints {

void registerAll(EndpointTable& table);

// {"data": true, "exists": false} when the "phone" is free for the signed-in account, else
// {"data": false, "exists": true}.
nlohmann::ordered_json checkUserAndSendVerificationCode(const EndpointRequest& request);
// Stores "phone" and "password" on the signed-in account for the right "verificationCode":
// {"data": true}; a wrong code answers "data" false with "ERROR_USER_INCORRECT_VERIFICATION_CODE".
nlohmann::ordered_json updateSecurityInfo(const EndpointRequest& request);
// A new "password" for the account of "phone", with its "verificationCode"; refusals answer "data"
// false with "ERROR_USER_NOT_FOUND" or "ERROR_USER_INCORRECT_VERIFICATION_CODE".
nlohmann::ordered_json resetPassword(const EndpointRequest& request);

}  // namespace RegistrationEndpoints
