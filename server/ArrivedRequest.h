#pragma once

#include <cstddef>
#include <string>

// A request the gate hands on to be answered, with its connection.
struct ArrivedRequest {
    int fd = -1;
    size_t requestsServed = 0;  // answers the connection has had before this request
    std::string taken;          // the request's first bytes, already taken from the socket (maybe all of them)
    size_t requestBytes = 0;    // of the request as it is to be read: `taken`, then what is left in the socket
    // False when bytes of the request are left unread (a body of unknown length): the connection then
    // ends with the answer.
    bool keepsConnection = true;
};
