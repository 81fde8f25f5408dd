#pragma once

#include "EndpointTable.h"

// The organizations the platform works with, one organization with its funds, and one fund.
namespace OrganizationEndpoints {

void registerAll(EndpointTable& table);

}  // namespace OrganizationEndpoints
