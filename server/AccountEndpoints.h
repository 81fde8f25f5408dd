#pragma once

#include "EndpointTable.h"

// Signing in with a phone number and password, or with a third-party account.
namespace AccountEndpoints {

void registerAll(EndpointTable& table);

nlohmann::ordered_json passwordLogin(const EndpointRequest& request);
nlohmann::ordered_json thirdPartyLogin(const EndpointRequest& request);

}  // namespace AccountEndpoints
