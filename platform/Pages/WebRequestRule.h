#pragma once
#include <nlohmann/json.hpp>
#include <string>

// What a page's requests may be: the app's transport rule (https; plain http only to a loopback host; no other
// scheme), and none carries a cookie or an authorization (the browser's profile is fresh, yet a page may set
// cookies of its own; the person's values never reach the page process at all).
class WebRequestRule {
public:
    // Whether a request to `address` may go.
    static bool allows(const std::string& address);
    // The request's headers (a DevTools Headers object) without the ones that are never sent, as a list of
    // {name, value} entries; nothing when none had to go.
    static std::optional<nlohmann::json> withoutPrivateHeaders(const nlohmann::json& headers);
    // Patterns for Network.setBlockedURLs: what the browser's request interception does not see (WebSockets, files).
    static nlohmann::json blockedPatterns();
};
