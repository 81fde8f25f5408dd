#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "UIKit/UniqueFd.h"

// The browser's DevTools protocol over its pipe (--remote-debugging-pipe): each message is JSON followed by a NUL
// byte. Commands go out with an id (and the page's session id, when they are for the page); their results come back
// to the callback given, events to the event handler. A message past kMaximumMessageBytes, or text that is not JSON,
// ends the connection (the browser is not trusted more than a page).
//
//     DevToolsClient client(std::move(toBrowser), std::move(fromBrowser));
//     client.setEventHandler([](const std::string& method, const nlohmann::json& params) { ... });
//     client.send("Page.navigate", {{"url", address}}, session);
//     server.watch(client.readFd(), [&] { client.readAvailable(); });
class DevToolsClient {
public:
    static constexpr size_t kMaximumMessageBytes = size_t{96} * 1024 * 1024;

    using Json = nlohmann::json;
    using ResultHandler = std::function<void(const Json& result, bool failed)>;
    using EventHandler = std::function<void(const std::string& method, const Json& params)>;

    DevToolsClient(UniqueFd toBrowser, UniqueFd fromBrowser);

    // One message of the browser's; discarded (not an object) when it is not JSON.
    static Json parseMessage(const std::string& text);

    void setEventHandler(EventHandler handler) { events_ = std::move(handler); }
    // Events of `session` go to `handler` from now on; an empty handler hands them back to the event handler.
    void setSessionHandler(const std::string& session, EventHandler handler);
    // Sends a command (blocking until written); `done` runs with its result, or with its error and `failed`.
    void send(const std::string& method, Json params = Json::object(), const std::string& session = "",
              ResultHandler done = nullptr);
    // Reads what the browser has written and handles every whole message; false once the connection ended.
    bool readAvailable();
    // Runs the handlers of the messages that come until `until` holds or `seconds` have passed (used while the
    // browser starts, before anything else is served); false when it did not hold.
    bool waitFor(const std::function<bool()>& until, double seconds);
    int readFd() const { return fromBrowser_.get(); }
    bool ended() const { return ended_; }

private:
    void handle(const std::string& text);

    UniqueFd toBrowser_;
    UniqueFd fromBrowser_;
    std::string incoming_;
    uint64_t lastId_ = 0;
    std::map<uint64_t, ResultHandler> pending_;
    EventHandler events_;
    std::map<std::string, EventHandler> sessionEvents_;
    bool ended_ = false;
};
