#pragma once

#include <functional>
#include <optional>
#include <string>

// Finds the accepted TCP connections of this process that belong to a listening port and shuts
// them down. The HTTP library hides its sockets from handlers; this is how a handler drops its
// connection without answering and how stop() wakes connections idling in keep-alive.
class ConnectionSockets {
public:
    // Shuts down the connection whose local port is `localPort` and whose peer port is `remotePort`.
    static void shutdownConnection(int localPort, int remotePort);
    // Writes `bytes` to that connection as they are, then shuts it down.
    static void replyRawAndClose(int localPort, int remotePort, const std::string& bytes);
    // Shuts down every connection accepted on `localPort`.
    static void shutdownAll(int localPort);
    // Lets the socket listening on `localPort` hold `backlog` connections not yet accepted. The HTTP library
    // listens with room for five: a burst of connections beyond that (a screen asking for its pictures) is
    // refused by the kernel, and each refused client tries again only after a second.
    static void widenListenBacklog(int localPort, int backlog);

private:
    static void shutdownMatching(int localPort, int remotePort /* -1: any */, const std::string& lastWords = "");
    // Calls `visit` with every socket of this process on `localPort` and its peer's port (none when listening).
    static void forEachSocket(int localPort, const std::function<void(int fd, std::optional<int> peerPort)>& visit);
};
