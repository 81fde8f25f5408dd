/*
 * Sets up the organization GET with the given id as its only parameter.
 */
#include "Common/Request/OrganizationRequest.h"

#include "Common/Request/ApiPaths.h"

OrganizationRequest::OrganizationRequest(const std::string& id) {
    setPath(getCharityOrganizationPath);
    setGetParams({{"id", id}});
}
