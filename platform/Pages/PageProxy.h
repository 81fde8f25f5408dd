#pragma once
#include <atomic>
#include <memory>
#include <thread>

#include "UIKit/UniqueFd.h"

// The only way out of the page's browser: a forward proxy on 127.0.0.1 in a thread of the page process (listening
// in the browser's own network where it has one, PrivateNetwork, and connecting out from the machine's), which
// applies WebRequestRule to every connection the browser opens through it. A plain request in absolute form
// ("GET http://host/...") goes only where the rule lets http go (a loopback host), on a connection of its own that
// closes after its answer; a tunnel (CONNECT host:port) to a loopback host goes, to any other host only when the
// browser then speaks TLS in it (its first bytes a handshake), so plain http and ws never reach another host. Names
// are looked up here, not by the browser. Everything else is answered 403 or closed.
//
// Bounded: at most kMaximumConnections at once (more are closed at once), a request's head at most kMaximumHeadBytes
// and kHeadSeconds to come, each direction's buffer kBufferBytes, a connection idle for kIdleSeconds closed.
//
//     auto proxy = PageProxy::listen();          // the port is known: the browser is told it
//     proxy->start();                            // serves until the proxy is destroyed
class PageProxy {
public:
    static constexpr size_t kMaximumConnections = 256;
    static constexpr size_t kMaximumHeadBytes = 16 * 1024;
    static constexpr size_t kBufferBytes = 64 * 1024;
    static constexpr double kHeadSeconds = 30;
    static constexpr double kConnectSeconds = 30;
    static constexpr double kIdleSeconds = 600;

    // A proxy listening on 127.0.0.1 at a port of the system's choice; nothing when it cannot listen. A socket
    // listening on that port in another network may take the place of this one (setListeningFd).
    static std::unique_ptr<PageProxy> listen();
    ~PageProxy();
    PageProxy(const PageProxy&) = delete;
    PageProxy& operator=(const PageProxy&) = delete;

    int port() const { return port_; }
    // The listening descriptor, its only one, for a caller that moves it before start() (the proxy then keeps the
    // descriptor it is given).
    int listeningFd() const { return listening_.get(); }
    void setListeningFd(UniqueFd fd) { listening_ = std::move(fd); }
    // Serves in a thread of its own.
    void start();

private:
    PageProxy(UniqueFd listening, int port);
    void run();

    UniqueFd listening_;
    int port_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
