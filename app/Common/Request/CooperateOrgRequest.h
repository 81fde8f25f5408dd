#pragma once
#include "Common/Request/BaseRequest.h"

// GET "app/listCharityOrganizations", without parameters.
class CooperateOrgRequest : public BaseRequest {
public:
    CooperateOrgRequest();
};
