#pragma once

#include <nlohmann/json.hpp>

#include "EndpointTable.h"

// The signed-in user's own lists and password: followed projects (from the FollowStore), their removal,
// supported projects (from the paid donations of the DonationLedger) and the password change. Every
// endpoint needs a valid access token.
namespace UserCentreEndpoints {

void registerAll(EndpointTable& table);

}  // namespace UserCentreEndpoints
