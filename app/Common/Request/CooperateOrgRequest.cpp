/*
 * Sets the organization list path; with no body the request goes as a GET.
 */
#include "Common/Request/CooperateOrgRequest.h"

#include "Common/Request/ApiPaths.h"

CooperateOrgRequest::CooperateOrgRequest() { setPath(listCharityOrganizationsPath); }
