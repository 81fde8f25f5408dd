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

}  // namespace AccountEndpoints
