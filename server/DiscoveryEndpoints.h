#pragma once

#include "EndpointTable.h"

// Categories, the home tab, the hot-spot page and the searchable project list.
namespace DiscoveryEndpoints {

void registerAll(EndpointTable& table);

}  // namespace DiscoveryEndpoints
