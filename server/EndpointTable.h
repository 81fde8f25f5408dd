#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "EndpointRequest.h"

// Whether an endpoint needs a signed-in user.
enum class UserPolicy {
    None,      // the access token is not looked at
    Optional,  // a non-empty token that is not a known session is rejected
    Required,  // a missing, empty or unknown token is rejected
};

using EndpointHandler = std::function<nlohmann::ordered_json(const EndpointRequest&)>;

struct Endpoint {
    std::string path;  // "app/getHome"
    UserPolicy userPolicy = UserPolicy::None;
    EndpointHandler handler;
};

// The API endpoints by path. Each endpoint is one small handler function; registering adds it here.
class EndpointTable {
public:
    void add(const std::string& path, UserPolicy userPolicy, EndpointHandler handler);
    const Endpoint* find(const std::string& path) const;
    std::vector<std::string> paths() const;

private:
    std::map<std::string, Endpoint> endpoints_;
};
