/*
 * Holds endpoints in a map keyed by path, so adding a path that is already there replaces its
 * endpoint, and paths() come back sorted.
 */
#include "EndpointTable.h"

void EndpointTable::add(const std::string& path, UserPolicy userPolicy, EndpointHandler handler) {
    endpoints_[path] = Endpoint{path, userPolicy, std::move(handler)};
}

const Endpoint* EndpointTable::find(const std::string& path) const {
    auto found = endpoints_.find(path);
    return found == endpoints_.end() ? nullptr : &found->second;
}

std::vector<std::string> EndpointTable::paths() const {
    std::vector<std::string> result;
    for (const auto& [path, endpoint] : endpoints_) result.push_back(path);
    return result;
}
