#pragma once

#include <cstddef>
#include <string>

#include "ArrivedRequest.h"
#include "RequestHead.h"

// The bytes of one request that the gate takes from its connection once its head is there, until the
// whole request has arrived: no worker waits for a body. The body of a request longer than the limit is
// read and dropped instead, so that the connection stays in step for its answer (413). A client that
// waits for "100 Continue" is asked for its body here, and the head handed on no longer expects it.
class RequestIntake {
public:
    enum class Progress {
        Waiting,  // for more bytes
        Complete,
        Closed,  // the client has gone
    };

    RequestIntake(const RequestHead& head, size_t maxBodyBytes);

    // The memory the request's bytes take; hold() sets it aside, before anything is taken.
    size_t bytesToHold() const;
    void hold();
    // Takes what has arrived of the request.
    Progress takeFrom(int fd);
    // Whether the client waits to be asked before it sends its body; askForBody asks it (false when the
    // answer could not be written).
    bool awaitsContinue() const;
    bool askForBody(int fd);
    // Once complete.
    ArrivedRequest handOver(int fd, size_t requestsServed);

private:
    RequestHead head_;
    size_t requestBytes_;  // of the whole request as it comes
    bool dropsBody_;
    size_t arrived_ = 0;  // bytes taken from the socket
    std::string kept_;
    bool continueSent_ = false;
};
