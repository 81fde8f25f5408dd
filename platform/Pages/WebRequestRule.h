#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a page's requests may be: the app's transport rule (https; plain http only to a loopback host; no other
// scheme), and none carries an authorization the page set. The person's values never reach the page process at
// all; the cookies a page sets itself live in its browser's private profile, as long as its page process.
class WebRequestRule {
public:
    // Whether a request to `address` may go.
    static bool allows(const std::string& address);
    // Whether a connection to `host` (an address or a name, without brackets) may carry what the browser sends:
    // `secure` when it speaks TLS (the first bytes are a handshake), else plain http or ws, to a loopback host only.
    // A name counts as a loopback host only when it is one by itself ("localhost"), whatever it resolves to.
    static bool allowsConnection(const std::string& host, bool secure);
    // Whether the first bytes of a connection open a TLS handshake (a handshake record of TLS 1.x).
    static bool opensTLS(std::string_view firstBytes);
    // The request's headers (a DevTools Headers object) without the ones that are never sent, as a list of
    // {name, value} entries; nothing when none had to go.
    static std::optional<nlohmann::json> withoutPrivateHeaders(const nlohmann::json& headers);
    // The DevTools commands, each with its parameters, that hold a target's requests to this rule: files blocked
    // (neither the browser's request interception nor its proxy sees them), every other request paused at its start
    // for the page process to decide.
    static std::vector<std::pair<std::string, nlohmann::json>> interceptionCommands();
};
