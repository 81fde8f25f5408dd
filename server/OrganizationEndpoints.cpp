#include "OrganizationEndpoints.h"

#include "ApiAnswer.h"
#include "BaseAddressTemplate.h"
#include "DemoCatalog.h"
#include "ProjectJSON.h"

namespace OrganizationEndpoints {

// Every organization: "data" of {"id", "name", "logo"}.
nlohmann::ordered_json listCharityOrganizations(const EndpointRequest& request) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& organization : request.catalog.organizations()) {
        list.push_back({{"id", organization.id},
                        {"name", organization.name},
                        {"logo", ProjectJSON::pictureURL(request.baseURL, organization.logoPicture)}});
    }
    return ApiAnswer::success(list);
}

// The organization named by "id" with its HTML "Description" and its "funds" ({"id", "name"});
// ERROR_INVALID_PARAMETERS for a missing or unknown id.
nlohmann::ordered_json getCharityOrganization(const EndpointRequest& request) {
    const CharityOrganization* organization = request.catalog.organization(request.param("id"));
    if (!organization) return ApiAnswer::failure(ApiAnswer::invalidParameters);
    nlohmann::ordered_json funds = nlohmann::ordered_json::array();
    for (const auto& fund : organization->funds) funds.push_back({{"id", fund.id}, {"name", fund.name}});
    return ApiAnswer::success({{"id", organization->id},
                               {"name", organization->name},
                               {"logo", ProjectJSON::pictureURL(request.baseURL, organization->logoPicture)},
                               {"Description", fillBaseAddress(organization->descriptionTemplate, request.baseURL)},
                               {"funds", funds}});
}

// The fund named by "id": its organization's id and name, its name and its HTML description;
// ERROR_INVALID_PARAMETERS for a missing or unknown id.
nlohmann::ordered_json getCharityFund(const EndpointRequest& request) {
    const auto [organization, fund] = request.catalog.fund(request.param("id"));
    if (!organization || !fund) return ApiAnswer::failure(ApiAnswer::invalidParameters);
    return ApiAnswer::success({{"id", fund->id},
                               {"organizationId", organization->id},
                               {"organizationName", organization->name},
                               {"fundName", fund->name},
                               {"fundDescription", fillBaseAddress(fund->descriptionTemplate, request.baseURL)}});
}

void registerAll(EndpointTable& table) {
    table.add("app/listCharityOrganizations", UserPolicy::None, listCharityOrganizations);
    table.add("app/getCharityOrganization", UserPolicy::None, getCharityOrganization);
    table.add("app/getCharityFund", UserPolicy::None, getCharityFund);
}

}  // namespace OrganizationEndpoints
