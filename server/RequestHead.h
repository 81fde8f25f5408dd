#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// What the start of a connection's bytes tells about the request they begin: where its head ends and
// how long its body is. Found without reading further than the head.
struct RequestHead {
    size_t headBytes = 0;                 // up to and including the blank line
    std::optional<size_t> contentLength;  // nothing when the head gives none or a malformed one
    bool chunked = false;
    bool expectsContinue = false;  // "Expect: 100-continue": the body comes only after the server says so
    // Where that field's line lies in the head, its line end included, for one who answers it to take it out.
    size_t expectFieldStart = 0;
    size_t expectFieldBytes = 0;
    bool malformedLength = false;

    // Nothing while the head is not complete.
    static std::optional<RequestHead> find(std::string_view bytes);

    // The bytes of the whole request when the head says how many; 0 when it cannot be known.
    size_t requestBytes() const;
};
