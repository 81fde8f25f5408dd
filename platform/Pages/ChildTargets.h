#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "DevToolsClient.h"

// The targets the browser attaches below the page's own (Target.setAutoAttach, flattened): a cross-site frame, which
// runs in a renderer of its own and sees none of what the page's session set, and a worker. Each waits on its start
// until the page's rules hold in it as well, then runs:
//   a frame: `documentScripts` run in each of its documents before the document's own (Page.addScriptToEvaluate-
//       OnNewDocument), files are blocked and every request it makes pauses and is held to WebRequestRule
//       (WebRequestRule::interceptionCommands), no dialog stays open, a pop-up it opens goes to `windowOpen` (as the
//       page's), and its own cross-site frames and workers are attached alike;
//   a worker runs at once: its global scope cannot be reached before its code runs (an evaluation waits for it), and
//       it has no service worker interface to hide.
// A frame runs once every command of its setup was answered, whether it took it or not. The events of a target's
// session go to this class (DevToolsClient::setSessionHandler).
//
//     ChildTargets children(client, {kNoServiceWorkers}, [](const std::string& address) { ... });
//     client.send("Target.setAutoAttach", ChildTargets::autoAttach(), pageSession);
//     // in the page session's event handler:
//     if (children.handle(method, params)) return;
class ChildTargets {
public:
    using WindowOpen = std::function<void(const std::string& address)>;

    ChildTargets(DevToolsClient& client, std::vector<std::string> documentScripts, WindowOpen windowOpen);
    ~ChildTargets();
    ChildTargets(const ChildTargets&) = delete;
    ChildTargets& operator=(const ChildTargets&) = delete;

    // The parameters of Target.setAutoAttach that attach a session's frames and workers, waiting on their start.
    static nlohmann::json autoAttach();
    // Takes Target.attachedToTarget and Target.detachedFromTarget of the page's session; false for another event.
    // The page's own target (`page`), whose attachment the browser announces as well, is left alone.
    bool handle(const std::string& method, const nlohmann::json& params, const std::string& page);
    // The sessions attached and not yet detached.
    size_t count() const { return sessions_.size(); }

private:
    void attached(const nlohmann::json& params, const std::string& page);
    void detached(const nlohmann::json& params);
    void event(const std::string& session, const std::string& method, const nlohmann::json& params);
    void requestPaused(const std::string& session, const nlohmann::json& params);
    std::vector<std::pair<std::string, nlohmann::json>> setupFor(const std::string& type) const;

    DevToolsClient& client_;
    std::vector<std::string> documentScripts_;
    WindowOpen windowOpen_;
    std::set<std::string> sessions_;
};
