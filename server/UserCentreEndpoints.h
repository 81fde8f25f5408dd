#pragma once

#include <nlohmann/json.hpp>

#include "EndpointTable.h"

// The signed-in user's own lists and password: followed projects (from the FollowStore), their removal,
// supported projects (from the paid donations of the DonationLedger) and the password change. Every
// endpoint needs a valid access token.
namespace UserCentreEndpoints {

void registerAll(EndpointTable& table);

// A page of the user's follows, most recent first; each project carries its "followingId".
nlohmann::ordered_json getMyFollowedCharityProjects(const EndpointRequest& request);
// Removes the follows named in "idList" that are the user's; others are left alone. "data" is true when
// the list could be read.
nlohmann::ordered_json removeMyFollowedCharityProjects(const EndpointRequest& request);
// A page of the projects the user has paid donations to, with the user's amount and count per project.
nlohmann::ordered_json getMyDonatedCharityProjects(const EndpointRequest& request);
// Replaces the password when "oldPassword" is the current one; otherwise "data" false with
// "ERROR_USER_INCORRECT_PASSWORD".
nlohmann::ordered_json updatePassword(const EndpointRequest& request);

}  // namespace UserCentreEndpoints
