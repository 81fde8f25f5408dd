/*
 * Starts a fresh platform server for each test and exports its base addresses through environment
 * variables. Teardown happens in reverse order, and the class also offers main-loop waiting and
 * answer holding.
 */
#include "support/AppTestCase.h"

#include <cstdlib>

#include "Foundation/NSRunLoop.h"

void AppTestCase::SetUp() {
    CarivoTestCase::SetUp();
    server = std::make_unique<PlatformServer>();
    server->start();
    // The final argument 1 overwrites any value an earlier test left in the environment.
    setenv("CARIVO_API_BASE_URL", server->apiBaseURL().c_str(), 1);
    setenv("CARIVO_ATTACHMENT_BASE_URL", server->attachmentBaseURL().c_str(), 1);
    setenv("CARIVO_WEB_BASE_URL", server->baseURL().c_str(), 1);
}

void AppTestCase::TearDown() {
    server->stop();
    server.reset();
    CarivoTestCase::TearDown();
}

bool AppTestCase::waitFor(const std::function<bool()>& predicate, double wallSeconds) {
    return NSRunLoop::main().runUntil(predicate, wallSeconds);
}

std::shared_ptr<AnswerGate> AppTestCase::holdAnswers(const std::string& endpoint,
                                                     std::optional<ScriptedAnswer> answer) {
    auto gate = std::make_shared<AnswerGate>();
    // If an answer is given, the gate holds that answer; otherwise it holds the endpoint's own
    // answer.
    server->script(endpoint, answer ? answer->heldBy(gate) : ScriptedAnswer::held(gate));
    return gate;
}
