/*
 * Holds a page's requests to the app's transport rule. Addresses and connections are judged by
 * TransportPolicy, and the first bytes of a connection tell TLS from plain traffic. Headers named
 * in kPrivateHeaders are dropped. interceptionCommands gives the DevTools commands that block some
 * URL patterns outright and pause every other request so it can be checked.
 */
#include "WebRequestRule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "Foundation/NSURL.h"
#include "Foundation/TransportPolicy.h"

namespace {

constexpr std::array<std::string_view, 4> kPrivateHeaders = {"cookie", "authorization", "proxy-authorization",
                                                             "cookie2"};

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

bool WebRequestRule::allows(const std::string& address) {
    auto url = NSURL::URLWithString(address);
    // A string NSURL cannot parse is refused.
    return url && TransportPolicy::allows(url.get());
}

bool WebRequestRule::allowsConnection(const std::string& host, bool secure) {
    return !TransportPolicy::refusalFor(secure ? "https" : "http", host);
}

bool WebRequestRule::opensTLS(std::string_view firstBytes) {
    // ContentType handshake (22), then the record's version: 3.1 to 3.4, or 3.0 in a first ClientHello.
    return firstBytes.size() >= 3 && firstBytes[0] == 0x16 && firstBytes[1] == 0x03 &&
           static_cast<unsigned char>(firstBytes[2]) <= 0x04;
}

std::optional<nlohmann::json> WebRequestRule::withoutPrivateHeaders(const nlohmann::json& headers) {
    // Anything but a JSON object gives no list.
    if (!headers.is_object()) return std::nullopt;
    nlohmann::json kept = nlohmann::json::array();
    bool dropped = false;
    // Names are compared in lowercase, so "Cookie" and "COOKIE" both go; a value that is not a
    // string is kept as its JSON text. For example, {"Cookie": "a", "Accept": "x"} gives [{"name":
    // "Accept", "value": "x"}].
    for (const auto& [name, value] : headers.items()) {
        if (std::find(kPrivateHeaders.begin(), kPrivateHeaders.end(), lowercase(name)) != kPrivateHeaders.end()) {
            dropped = true;
            continue;
        }
        kept.push_back({{"name", name}, {"value", value.is_string() ? value.get<std::string>() : value.dump()}});
    }
    // No list when every header stays, so an unchanged request needs no new header list.
    if (!dropped) return std::nullopt;
    return kept;
}

std::vector<std::pair<std::string, nlohmann::json>> WebRequestRule::interceptionCommands() {
    nlohmann::json blocked = nlohmann::json::array();
    for (const char* pattern : {"file:*", "ftp://*:*/*"}) blocked.push_back({{"urlPattern", pattern}, {"block", true}});
    const nlohmann::json paused = nlohmann::json::array({{{"urlPattern", "*"}, {"requestStage", "Request"}}});
    // The commands come in this order: Network is enabled and its blocked patterns set, then Fetch
    // pauses every request at the Request stage.
    return {{"Network.enable", nlohmann::json::object()},
            {"Network.setBlockedURLs", {{"urlPatterns", blocked}}},
            {"Fetch.enable", {{"patterns", paused}}}};
}
