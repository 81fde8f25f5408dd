#pragma once

#include "EndpointTable.h"

// Categories, the home tab, the hot-spot page and the searchable project list.
namespace DiscoveryEndpoints {

void registerAll(EndpointTable& table);

nlohmann::ordered_json getAllCategories(const EndpointRequest& request);
nlohmann::ordered_json getHome(const EndpointRequest& request);
nlohmann::ordered_json getHomeProjects(const EndpointRequest& request);
nlohmann::ordered_json getHotAndStickProjects(const EndpointRequest& request);
nlohmann::ordered_json getCharityProjectsByCategory(const EndpointRequest& request);

}  // namespace DiscoveryEndpoints
