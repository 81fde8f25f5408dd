/*
 * Attaches the frames and workers the browser announces below the page and routes each child
 * session's events back here. handle dispatches attach and detach events to attached and detached.
 * attached registers a session handler on the client, sends the setup for the target's type and
 * releases a waiting target once every answer is in. event serves a child session's requests,
 * pop-ups and dialogs, and requestPaused holds each request to WebRequestRule. sessions_ holds the
 * live session ids; the destructor removes their handlers, whose callbacks capture this.
 */
#include "ChildTargets.h"

#include <memory>

#include "WebRequestRule.h"

namespace {

using Json = nlohmann::json;

}  // namespace

ChildTargets::ChildTargets(DevToolsClient& client, std::vector<std::string> documentScripts, WindowOpen windowOpen)
    : client_(client), documentScripts_(std::move(documentScripts)), windowOpen_(std::move(windowOpen)) {}

ChildTargets::~ChildTargets() {
    // Without this a later event of a child session would call into a destroyed object through the
    // captured this.
    for (const std::string& session : sessions_) client_.setSessionHandler(session, nullptr);
}

Json ChildTargets::autoAttach() { return {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}; }

bool ChildTargets::handle(const std::string& method, const Json& params, const std::string& page) {
    if (method == "Target.attachedToTarget") {
        attached(params, page);
        return true;
    }
    if (method == "Target.detachedFromTarget") {
        detached(params);
        return true;
    }
    return false;
}

std::vector<std::pair<std::string, Json>> ChildTargets::setupFor(const std::string& type) const {
    if (type != "iframe") return {};
    std::vector<std::pair<std::string, Json>> setup = {{"Page.enable", Json::object()}};
    for (auto& step : WebRequestRule::interceptionCommands()) setup.push_back(std::move(step));
    setup.emplace_back("Target.setAutoAttach", autoAttach());
    for (const std::string& script : documentScripts_)
        setup.emplace_back("Page.addScriptToEvaluateOnNewDocument", Json{{"source", script}});
    return setup;
}

void ChildTargets::attached(const Json& params, const std::string& page) {
    const std::string session = params.value("sessionId", "");
    Json info = params.value("targetInfo", Json::object());
    if (!info.is_object()) info = Json::object();
    // Skips the page's own target, an attachment without a session id, and a session already
    // attached, so no handler or setup is installed twice.
    if (info.value("targetId", "") == page || session.empty() || sessions_.count(session) != 0) return;
    sessions_.insert(session);
    client_.setSessionHandler(session, [this, session](const std::string& method, const Json& event) {
        this->event(session, method, event);
    });
    const bool waiting = params.value("waitingForDebugger", false);
    // Only an iframe gets setup; any other type gets none and runs at once.
    const auto setup = setupFor(info.value("type", ""));
    // Runs once every command of its setup was answered, whether it took it or not.
    auto left = std::make_shared<size_t>(setup.size());
    const auto run = [this, session, waiting] {
        if (waiting) client_.send("Runtime.runIfWaitingForDebugger", Json::object(), session);
    };
    // With no setup there are no answers to count, so the target runs straight away when it waits.
    if (setup.empty()) return run();
    for (const auto& [method, command] : setup)
        client_.send(method, command, session, [left, run](const Json&, bool) {
            if (--*left == 0) run();
        });
}

void ChildTargets::detached(const Json& params) {
    const std::string session = params.value("sessionId", "");
    if (sessions_.erase(session) != 0) client_.setSessionHandler(session, nullptr);
}

void ChildTargets::event(const std::string& session, const std::string& method, const Json& params) {
    // A frame's own children attach through the same path; the page id is empty, so only a target
    // without an id is left alone.
    if (handle(method, params, "")) return;
    if (method == "Fetch.requestPaused") return requestPaused(session, params);
    if (method == "Page.windowOpen" && windowOpen_) return windowOpen_(params.value("url", ""));
    // No dialog shows: one left open would hold the frame's scripts for good.
    if (method == "Page.javascriptDialogOpening")
        client_.send("Page.handleJavaScriptDialog", {{"accept", false}}, session);
}

// A frame's requests are its own: none is the page's next document, each goes where the rule lets it.
void ChildTargets::requestPaused(const std::string& session, const Json& params) {
    const std::string id = params.value("requestId", "");
    const Json request = params.value("request", Json::object());
    // A refused address fails with BlockedByClient and is never continued.
    if (!WebRequestRule::allows(request.value("url", ""))) {
        client_.send("Fetch.failRequest", {{"requestId", id}, {"errorReason", "BlockedByClient"}}, session);
        return;
    }
    Json decision = {{"requestId", id}};
    // Headers are replaced only when the rule returns a changed set; otherwise the request
    // continues with its own.
    if (auto headers = WebRequestRule::withoutPrivateHeaders(request.value("headers", Json::object())))
        decision["headers"] = std::move(*headers);
    client_.send("Fetch.continueRequest", decision, session);
}
