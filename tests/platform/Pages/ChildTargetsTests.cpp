/*
 * Drives ChildTargets through a fake browser that sits at the far end of a DevToolsClient's pipes.
 * Tests raise attachment, request, dialog and detach events as the browser would, and the client
 * reads each one at once. The tests then read back the commands the client wrote, filtered by
 * session. The fixture routes every event first through ChildTargets::handle and records only the
 * declined ones as page events, so a test can tell what the children took. Answering recorded
 * command ids drives a frame's setup to its end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "Pages/ChildTargets.h"
#include "Pages/DevToolsClient.h"

namespace child_targets_tests {

using Json = nlohmann::json;

// This is the session event() puts on messages unless told otherwise, and the page's own
// attachment in the worker test uses it too.
const std::string kPageSession = "page-session";
const std::string kScript = "hide()";

// The browser's end of a DevToolsClient's pipes: what the client sent, and messages told to it as the browser would.
class FakeBrowser {
public:
    FakeBrowser() {
        int commands[2], answers[2];
        // The commands pipe is non-blocking so that sent() can read until it is drained and then
        // stop instead of waiting.
        EXPECT_EQ(pipe2(commands, O_CLOEXEC | O_NONBLOCK), 0);
        EXPECT_EQ(pipe2(answers, O_CLOEXEC), 0);
        fromClient_ = UniqueFd(commands[0]);
        toClient_ = UniqueFd(answers[1]);
        client.emplace(UniqueFd(commands[1]), UniqueFd(answers[0]));
        client->setEventHandler([this](const std::string& method, const Json&) { pageEvents.push_back(method); });
    }

    void tell(Json message) {
        // Each message ends with a NUL byte, the same framing sent() splits on. readAvailable then
        // has the client handle the message before tell returns.
        const std::string text = message.dump() + '\0';
        ASSERT_EQ(write(toClient_.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ASSERT_TRUE(client->readAvailable());
    }
    void event(const std::string& method, Json params, const std::string& session = kPageSession) {
        tell({{"method", method}, {"params", std::move(params)}, {"sessionId", session}});
    }
    // The commands sent since the last call.
    std::vector<Json> sent() {
        char bytes[64 * 1024];
        // Reads until read returns 0 or -1 (the drained non-blocking pipe) and appends each chunk
        // to unread_.
        for (ssize_t count; (count = read(fromClient_.get(), bytes, sizeof bytes)) > 0;)
            unread_.append(bytes, static_cast<size_t>(count));
        std::vector<Json> messages;
        // Takes every complete NUL-terminated message, and a trailing partial one waits in unread_
        // for the next call.
        for (size_t end; (end = unread_.find('\0')) != std::string::npos; unread_.erase(0, end + 1))
            messages.push_back(Json::parse(unread_.substr(0, end)));
        return messages;
    }
    // The methods sent on `session` since the last call; each command's id is kept in `ids`.
    std::vector<std::string> methodsOn(const std::string& session) {
        std::vector<std::string> methods;
        for (const Json& message : sent()) {
            // Commands of other sessions are read here and dropped, so later calls no longer see
            // them.
            if (message.value("sessionId", "") != session) continue;
            methods.push_back(message["method"]);
            // ids is never cleared, so it grows across calls, and last ends up holding the final
            // matching command.
            ids.push_back(message["id"]);
            last = message;
        }
        return methods;
    }
    void answer(uint64_t id, bool failed = false) {
        Json message = {{"id", id}};
        // An id with an empty error object stands for a failed command, and one with an empty
        // result stands for a taken one.
        message[failed ? "error" : "result"] = Json::object();
        tell(message);
    }

    std::optional<DevToolsClient> client;
    std::vector<std::string> pageEvents;
    std::vector<uint64_t> ids;
    Json last;

private:
    UniqueFd fromClient_, toClient_;
    std::string unread_;
};

Json attachment(const std::string& session, const std::string& type, bool waiting, std::string target = "") {
    // Without a target id, one is made from the session: session "frame" gives "target-frame".
    if (target.empty()) target = "target-" + session;
    return {{"sessionId", session},
            {"targetInfo", {{"targetId", target}, {"type", type}, {"url", "http://localhost/"}}},
            {"waitingForDebugger", waiting}};
}

class ChildTargetsTest : public ::testing::Test {
protected:
    // Events of the page's session reach the children first, as WebPageService hands them on.
    void SetUp() override {
        browser.client->setEventHandler([this](const std::string& method, const Json& params) {
            // "page-target" is the page's own target id, the same one the worker test announces.
            // Only events that handle declines reach pageEvents.
            if (!children.handle(method, params, "page-target")) browser.pageEvents.push_back(method);
        });
    }

    FakeBrowser browser;
    std::vector<std::string> opened;
    // Declared after browser, so the client it holds a reference to is already built. Each address
    // a child asks to open is recorded in opened.
    ChildTargets children{
        *browser.client, {kScript}, [this](const std::string& address) { opened.push_back(address); }};
};

TEST_F(ChildTargetsTest, AFrameRunsOnlyOnceEveryCommandOfItsSetupWasAnsweredTakenOrNot) {
    browser.event("Target.attachedToTarget", attachment("frame", "iframe", true));
    const std::vector<std::string> setup = browser.methodsOn("frame");
    for (const char* wanted :
         {"Page.addScriptToEvaluateOnNewDocument", "Fetch.enable", "Network.setBlockedURLs", "Target.setAutoAttach"})
        EXPECT_NE(std::find(setup.begin(), setup.end(), wanted), setup.end()) << wanted;
    // Copied because later methodsOn calls append to browser.ids.
    const std::vector<uint64_t> ids = browser.ids;
    // Answers every id but the last, the first as failed: with ids {1,2,3,4}, 1 fails, 2 and 3 are
    // taken, and 4 is held back.
    for (size_t i = 0; i + 1 < ids.size(); ++i) browser.answer(ids[i], i == 0);
    EXPECT_TRUE(browser.methodsOn("frame").empty());
    browser.answer(ids.back());
    // Only the last answer releases the waiting frame.
    EXPECT_EQ(browser.methodsOn("frame"), std::vector<std::string>{"Runtime.runIfWaitingForDebugger"});
    EXPECT_EQ(children.count(), 1u);
}

TEST_F(ChildTargetsTest, TheScriptGoesIntoEveryDocumentOfAFrame) {
    browser.event("Target.attachedToTarget", attachment("frame", "iframe", true));
    bool found = false;
    for (const Json& message : browser.sent())
        found = found || (message["method"] == "Page.addScriptToEvaluateOnNewDocument" &&
                          message["params"].value("source", "") == kScript);
    EXPECT_TRUE(found);
}

// A worker cannot be reached before it runs: one that waits runs at once, one that does not is left alone.
TEST_F(ChildTargetsTest, AWorkerRunsAtOnceAndTheOwnPageIsLeftAlone) {
    browser.event("Target.attachedToTarget", attachment("worker", "worker", true));
    EXPECT_EQ(browser.methodsOn("worker"), std::vector<std::string>{"Runtime.runIfWaitingForDebugger"});
    browser.event("Target.attachedToTarget", attachment("running", "worker", false));
    EXPECT_TRUE(browser.methodsOn("running").empty());
    // The browser announces the page's own attachment too, with no session of its events' own.
    browser.tell(
        {{"method", "Target.attachedToTarget"}, {"params", attachment(kPageSession, "page", false, "page-target")}});
    // The page's own target, known by its target id, gets no command at all.
    EXPECT_TRUE(browser.sent().empty());
    browser.event("Page.loadEventFired", Json::object());
    EXPECT_EQ(browser.pageEvents, std::vector<std::string>{"Page.loadEventFired"});
    // Both workers count as children, the running one too, but the page's own target does not.
    EXPECT_EQ(children.count(), 2u);
}

// A frame's requests are answered on its own session, held to the page's rule; none of its events is the page's.
TEST_F(ChildTargetsTest, AFramesRequestsAreHeldToTheRuleOnItsOwnSession) {
    browser.event("Target.attachedToTarget", attachment("frame", "iframe", false));
    browser.sent();
    struct Case {
        std::string address;
        std::string answer;
        Json headers = Json::object();
        bool headersKept = false;  // the request goes with headers of its own
    };
    const std::vector<Case> cases = {
        {"http://localhost:8080/a.js", "Fetch.continueRequest"},
        {"http://127.0.0.1/b", "Fetch.continueRequest", {{"Cookie", "x=1"}, {"Accept", "*/*"}}, true},
        {"http://example.com/c", "Fetch.failRequest"},
        {"file:///etc/passwd", "Fetch.failRequest"},
        {"", "Fetch.failRequest"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.address);
        // Sent on the frame's session, so the answer must come on that session as well.
        browser.event("Fetch.requestPaused",
                      {{"requestId", "r"}, {"request", {{"url", each.address}, {"headers", each.headers}}}}, "frame");
        EXPECT_EQ(browser.methodsOn("frame"), std::vector<std::string>{each.answer});
        EXPECT_EQ(browser.last["params"].value("requestId", ""), "r");
        // Of the case's headers only Accept goes on, as a name/value list, and Cookie is left out.
        EXPECT_EQ(browser.last["params"].contains("headers"), each.headersKept);
        if (each.headersKept) {
            EXPECT_EQ(browser.last["params"]["headers"], Json::array({{{"name", "Accept"}, {"value", "*/*"}}}));
        }
    }
    browser.event("Page.javascriptDialogOpening", {{"message", "hi"}}, "frame");
    EXPECT_EQ(browser.methodsOn("frame"), std::vector<std::string>{"Page.handleJavaScriptDialog"});
    EXPECT_FALSE(browser.last["params"].value("accept", true));
    browser.event("Page.windowOpen", {{"url", "http://localhost/pop"}}, "frame");
    EXPECT_EQ(opened, std::vector<std::string>{"http://localhost/pop"});
    // None of the frame's events fell through to the page's handler.
    EXPECT_TRUE(browser.pageEvents.empty());
}

// A frame's own frames are attached on its session and set up alike; a detached session's handler is gone.
TEST_F(ChildTargetsTest, AFramesFramesAreSetUpAndADetachedSessionIsDropped) {
    browser.event("Target.attachedToTarget", attachment("frame", "iframe", false));
    browser.event("Target.attachedToTarget", attachment("inner", "iframe", true), "frame");
    const std::vector<std::string> inner = browser.methodsOn("inner");
    EXPECT_NE(std::find(inner.begin(), inner.end(), "Fetch.enable"), inner.end());
    EXPECT_EQ(children.count(), 2u);
    // The inner frame's detach comes on its parent frame's session, and the frame's own detach
    // comes on the page's session.
    browser.event("Target.detachedFromTarget", {{"sessionId", "inner"}}, "frame");
    browser.event("Target.detachedFromTarget", {{"sessionId", "frame"}});
    EXPECT_EQ(children.count(), 0u);
    browser.event("Fetch.requestPaused", {{"requestId", "r"}, {"request", {{"url", "http://localhost/"}}}}, "frame");
    // With the frame's session gone, the children no longer take its request, so it reaches the
    // page handler.
    EXPECT_EQ(browser.pageEvents, std::vector<std::string>{"Fetch.requestPaused"});
}

}  // namespace child_targets_tests
