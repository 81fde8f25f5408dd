#pragma once
#include <atomic>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "PageMessage.h"
#include "UniqueFd.h"

// The framing of PageMessages over one end of a Unix stream socket, for both sides. A frame is a fixed head
// (kind, answers, the header's and the payload's length, the number of descriptors), the header as JSON
// text and the payload; its descriptors travel (SCM_RIGHTS) with the head. A frame past the bounds of
// PageMessage, a header that is not a JSON object, or descriptors that do not match their frame make the
// channel broken: its owner ends it.
//
// Writing: queue() then flush() until it says Done (a non-blocking socket may take part of it each time).
// Reading: receive() what the socket has, then take messages with next() until it gives none. One thread may read
// while another writes (each side keeps to its own state).
class PageChannel {
public:
    enum class Progress { Done, Pending, Broken };

    explicit PageChannel(UniqueFd socket) : socket_(std::move(socket)) {}

    int fd() const { return socket_.get(); }
    bool broken() const { return broken_.load(); }

    void queue(PageMessage message);
    bool hasQueued() const { return !outgoing_.empty(); }
    // Writes what the socket takes, up to about `budget` bytes (Pending when some is left); on a blocking socket
    // without a budget it writes everything.
    Progress flush(size_t budget = SIZE_MAX);

    // Reads once from the socket: Pending for bytes read (or none ready), Done at its end (the other side closed it,
    // or went), Broken for a frame past the bounds or descriptors that do not fit their frames.
    Progress receive();
    // The next whole message read, if any. Reading its header gives up (nothing is taken) as soon as `stop` is set.
    std::optional<PageMessage> next(const std::atomic<bool>* stop = nullptr);

private:
    // A frame to write: its head and header, then the message's payload as it was given. The payload is not copied:
    // a page's megabyte copied into fresh memory costs the sending thread (the main one) milliseconds.
    struct Outgoing {
        std::string head;
        std::string payload;
        std::vector<UniqueFd> descriptors;
        size_t written = 0;  // of head and payload together

        size_t size() const { return head.size() + payload.size(); }
    };

    bool checkHead();
    ssize_t sendRest(const Outgoing& frame) const;

    UniqueFd socket_;
    std::deque<Outgoing> outgoing_;
    std::string incoming_;
    std::deque<UniqueFd> receivedDescriptors_;
    std::atomic<bool> broken_{false};
};
