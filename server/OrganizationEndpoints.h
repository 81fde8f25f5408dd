#pragma once

#include "EndpointTable.h"

// The organizations the platform works with, one organization with its funds, and one fund.
namespace OrganizationEndpoints {

void registerAll(EndpointTable& table);

// Every organization: "data" of {"id", "name", "logo"}.
nlohmann::ordered_json listCharityOrganizations(const EndpointRequest& request);
// The organization named by "id" with its HTML "Description" and its "funds" ({"id", "name"});
// ERROR_INVALID_PARAMETERS for a missing or unknown id.
nlohmann::ordered_json getCharityOrganization(const EndpointRequest& request);
// The fund named by "id": its organization's id and name, its name and its HTML description;
// ERROR_INVALID_PARAMETERS for a missing or unknown id.
nlohmann::ordered_json getCharityFund(const EndpointRequest& request);

}  // namespace OrganizationEndpoints
