#pragma once

#include <string>

#include "CharityProject.h"
#include "EndpointTable.h"

class DemoCatalog;
class DonationLedger;

// One project with its latest notice, and the signed-in user's follows (in the server's FollowStore).
namespace DetailEndpoints {

// Adds the three endpoints.
void registerAll(EndpointTable& table);

// The project as the detail answer carries it; its counts include the ledger's paid donations.
nlohmann::ordered_json projectDetail(const CharityProject& project, const DemoCatalog& catalog,
                                     const std::string& baseURL, const DonationLedger& ledger);

// "PUBLISHED" for a project still raising money, its own status otherwise.
std::string detailStatus(const CharityProject& project);

}  // namespace DetailEndpoints
