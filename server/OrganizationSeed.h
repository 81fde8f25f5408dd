#pragma once

#include <vector>

#include "CharityOrganization.h"

// The fixed demo organizations, "ORG-1" to "ORG-6", each with its funds; every demo project is run by one of them.
class OrganizationSeed {
public:
    static const std::vector<CharityOrganization>& organizations();
};
