/*
 * Each factory starts from a default answer and sets only the fields of its kind, so every other
 * field keeps the struct's default: status 200, a JSON content type, and no delay, drop or gate.
 */
#include "ScriptedAnswer.h"

ScriptedAnswer ScriptedAnswer::withBody(std::string body, int status) {
    ScriptedAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

ScriptedAnswer ScriptedAnswer::delayed(double seconds, std::string body) {
    ScriptedAnswer answer = withBody(std::move(body));
    answer.delaySeconds = seconds;
    return answer;
}

ScriptedAnswer ScriptedAnswer::slowed(double seconds) {
    ScriptedAnswer answer;
    answer.delaySeconds = seconds;
    // With passThrough and no body, the endpoint's own handler gives the answer once the delay is
    // over.
    answer.passThrough = true;
    return answer;
}

// A zero-delay pass-through, so the endpoint's own answer goes out as soon as the gate opens.
ScriptedAnswer ScriptedAnswer::held(std::shared_ptr<AnswerGate> gate) { return slowed(0).heldBy(std::move(gate)); }

ScriptedAnswer ScriptedAnswer::dropped() {
    ScriptedAnswer answer;
    answer.dropConnection = true;
    return answer;
}

ScriptedAnswer ScriptedAnswer::unanswered() {
    ScriptedAnswer answer;
    answer.neverAnswer = true;
    return answer;
}

ScriptedAnswer ScriptedAnswer::raw(std::string bytes) {
    ScriptedAnswer answer;
    answer.rawReply = std::move(bytes);
    return answer;
}

ScriptedAnswer ScriptedAnswer::redirect(std::string location) {
    ScriptedAnswer answer;
    answer.status = 302;
    answer.location = std::move(location);
    return answer;
}

ScriptedAnswer ScriptedAnswer::heldBy(std::shared_ptr<AnswerGate> until) const {
    // Works on a copy, so the answer it is called on keeps its own gate.
    ScriptedAnswer answer = *this;
    answer.gate = std::move(until);
    return answer;
}

ScriptedAnswer ScriptedAnswer::endlessBody(std::string start) {
    ScriptedAnswer answer = withBody(std::move(start));
    answer.endless = true;
    return answer;
}
