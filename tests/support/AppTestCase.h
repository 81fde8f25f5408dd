#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PlatformServer.h"
#include "support/BackgroundWork.h"
#include "support/TestHome.h"

// A test with its own app home and the local platform server on loopback; the app's base
// addresses point at that server.
class AppTestCase : public CarivoTestCase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main loop until the predicate holds (real background work such as network answers).
    bool waitFor(const std::function<bool()>& predicate, double wallSeconds = 10);
    // Holds the endpoint's answers (its own, or `answer`) until the returned gate is opened: what shows
    // while a request runs can then be looked at however quickly loopback answers.
    std::shared_ptr<AnswerGate> holdAnswers(const std::string& endpoint, std::optional<ScriptedAnswer> answer = {});

    std::unique_ptr<PlatformServer> server;
};
