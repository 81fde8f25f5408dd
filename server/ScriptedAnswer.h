#pragma once

#include <memory>
#include <string>

#include "AnswerGate.h"

// A canned answer that replaces an endpoint's own handler until the scripts are cleared.
struct ScriptedAnswer {
    int status = 200;
    std::string body;             // raw bytes; need not be valid JSON
    double delaySeconds = 0;      // wait this long before answering (or dropping)
    bool dropConnection = false;  // close the socket without sending anything
    bool neverAnswer = false;     // hold the request until the server stops, then drop it
    std::string contentType = "application/json";
    bool passThrough = false;  // after the delay, answer with the endpoint's own handler
    std::string rawReply;      // when set: these bytes go out as they are (no HTTP framing), then the socket closes
    std::string location;      // when set: sent as the Location field (with a 3xx status)
    bool endless = false;      // after the body, bytes keep coming until the client goes or the server stops
    int uses = 0;              // above zero: answers that many requests, then the endpoint answers again
    std::shared_ptr<AnswerGate> gate;  // when set: held until the gate opens, then answered as the rest says

    static ScriptedAnswer withBody(std::string body, int status = 200);
    static ScriptedAnswer delayed(double seconds, std::string body);  // the body after a delay
    static ScriptedAnswer slowed(double seconds);                     // the endpoint's own answer after a delay
    static ScriptedAnswer held(std::shared_ptr<AnswerGate> gate);     // the endpoint's own answer once it opens
    static ScriptedAnswer dropped();
    static ScriptedAnswer unanswered();
    static ScriptedAnswer raw(std::string bytes);          // e.g. a truncated or a non-HTTP reply
    static ScriptedAnswer redirect(std::string location);  // 302 to `location`, the connection kept
    static ScriptedAnswer endlessBody(std::string start);  // `start`, then bytes that never end

    ScriptedAnswer heldBy(std::shared_ptr<AnswerGate> until) const;  // this answer, once the gate opens
};
