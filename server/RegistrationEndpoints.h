#pragma once

#include "EndpointTable.h"

// Phone binding of third-party accounts and password reset. (The profile update that ends a registration
// is one of the ProfileEndpoints.)
// Every number's SMS code is AccountEndpoints::demoVerificationCode ("123456").
namespace RegistrationEndpoints {

void registerAll(EndpointTable& table);

}  // namespace RegistrationEndpoints
