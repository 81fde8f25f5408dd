#pragma once
#include <string>

#include "Common/Request/BaseRequest.h"

// GET "app/getCharityOrganization" with the organization's "id".
class OrganizationRequest : public BaseRequest {
public:
    explicit OrganizationRequest(const std::string& id);
};
