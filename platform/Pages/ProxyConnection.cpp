/*
 * Drives one proxied browser connection as a state machine fed by poll results. serve() is the
 * single entry: it first flushes pending replies, then, depending on state_, reads the request
 * head, waits for the TLS start after CONNECT, finishes a non-blocking connect, or carries bytes
 * both ways. The decision steps parse the head and apply WebRequestRule. They then either queue a
 * refusal or resolve the host and try its addresses in turn. toHost_ and toClient_ are the buffers
 * shared by every step; interest() derives poll events from them and state_, and ended() applies
 * the current state's timeout.
 */
#include "ProxyConnection.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

#include "Foundation/StringHelpers.h"
#include "Foundation/TransportPolicy.h"
#include "PageProxy.h"
#include "WebRequestRule.h"

namespace {

// The blank line that closes an HTTP head.
constexpr const char* kEndOfHead = "\r\n\r\n";
// Headers meant for the proxy, or for the browser's connection to it: never passed on.
constexpr std::array<std::string_view, 4> kProxyHeaders = {"proxy-connection", "proxy-authorization", "connection",
                                                           "keep-alive"};

// The host and port of an authority ("host:port", "[v6]:port"); empty host when it is not one (user info included).
std::pair<std::string, std::string> splitAuthority(const std::string& authority, const std::string& defaultPort) {
    // An authority with user info yields an empty host, which every caller refuses.
    if (authority.find('@') != std::string::npos) return {};
    std::string host, port;
    // Bracketed IPv6: "[::1]:8080" gives host "::1" and port "8080"; "[::1]x" is refused, and
    // "[::1]" takes the default port.
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return {};
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return {};
            port = authority.substr(close + 2);
        }
    } else {
        // Split at the last colon: "example.com:8080" gives "example.com" and "8080"; with no
        // colon, substr(0, npos) takes the whole text as host.
        const size_t colon = authority.rfind(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    if (port.empty()) port = defaultPort;
    // An empty port passes this digit check, since there is nothing to fail it; decideTunnel
    // refuses it itself.
    if (host.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return {};
    return {host, port};
}

bool isLoopbackAddress(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    // The address is turned into text so that it is judged by the same loopback rule as host
    // names; other families leave the text empty and count as not loopback.
    return text[0] != '\0' && TransportPolicy::isLoopbackHost(text);
}

bool isProxyHeader(const std::string& line) {
    // The name is the text before the first colon, lowercased; a line with no colon compares as a
    // whole.
    const std::string name = asciiLowercase(line.substr(0, line.find(':')));
    return std::find(kProxyHeaders.begin(), kProxyHeaders.end(), name) != kProxyHeaders.end();
}

}  // namespace

ProxyConnection::ProxyConnection(UniqueFd client, double now)
    : client_(std::move(client)), started_(now), lastActivity_(now) {}

std::array<pollfd, 2> ProxyConnection::interest() const {
    // A negative fd makes poll skip that entry.
    pollfd client{client_.get(), 0, 0}, host{host_.valid() ? host_.get() : -1, 0, 0};
    // Reading stops once toHost_ reaches kBufferBytes, so a slow host holds the browser back
    // instead of the buffer growing.
    const bool reading = state_ == State::Head || state_ == State::AwaitingTLS ||
                         (state_ == State::Carrying && !clientDone_ && toHost_.size() < PageProxy::kBufferBytes);
    if (reading) client.events |= POLLIN;
    // Asked in every state, so that a refusal or a tunnel's "established" goes out while nothing
    // else is polled.
    if (!toClient_.empty()) client.events |= POLLOUT;
    // A non-blocking connect reports that it finished, well or not, as writability.
    if (state_ == State::Connecting) host.events |= POLLOUT;
    if (state_ == State::Carrying) {
        if (!hostDone_ && toClient_.size() < PageProxy::kBufferBytes) host.events |= POLLIN;
        if (!toHost_.empty()) host.events |= POLLOUT;
    }
    return {client, host};
}

bool ProxyConnection::ended(double now) const {
    switch (state_) {
        case State::Ended: return true;
        case State::Head:
        case State::AwaitingTLS:
        // Before a host is reached, time runs from the connection's start, not from its last
        // activity, so a head sent a byte at a time still times out; Refusing also bounds how long
        // a refusal may take to flush.
        case State::Refusing: return now - started_ > PageProxy::kHeadSeconds;
        case State::Connecting: return now - lastActivity_ > PageProxy::kConnectSeconds;
        case State::Carrying: return now - lastActivity_ > PageProxy::kIdleSeconds;
    }
    return true;
}

void ProxyConnection::serve(short clientEvents, short hostEvents, double now) {
    // Any event counts as activity and resets the Connecting and Carrying timers.
    if ((clientEvents | hostEvents) != 0) lastActivity_ = now;
    // A host POLLERR is not handled here: in Connecting it leads to the next address, in Carrying
    // it ends the connection inside carry().
    if ((clientEvents & (POLLERR | POLLNVAL)) != 0 || (hostEvents & POLLNVAL) != 0) {
        state_ = State::Ended;
        return;
    }
    // Flushing before the state step lets replies queued by an earlier step leave even in states
    // that only read.
    if ((clientEvents & POLLOUT) != 0 && !writeFrom(client_.get(), toClient_)) {
        state_ = State::Ended;
        return;
    }
    switch (state_) {
        case State::Head:
            // POLLHUP also reads, so that readInto sees the end of stream and returns false.
            if ((clientEvents & (POLLIN | POLLHUP)) != 0) readHead();
            break;
        case State::AwaitingTLS:
            if ((clientEvents & (POLLIN | POLLHUP)) != 0) awaitTLS();
            break;
        case State::Connecting:
            // Any host event means the connect is over; connectionDone reads whether it worked.
            if (hostEvents != 0) connectionDone();
            break;
        case State::Carrying: carry(clientEvents, hostEvents); break;
        case State::Refusing:
            // A refusal lasts until it is fully written; the browser's further input is never read
            // meanwhile.
            if (toClient_.empty()) state_ = State::Ended;
            break;
        case State::Ended: break;
    }
}

bool ProxyConnection::readInto(int fd, std::string& into) {
    char bytes[16 * 1024];
    // Room is what is left below kBufferBytes, zero when the buffer is at or past it.
    const size_t room = PageProxy::kBufferBytes > into.size() ? PageProxy::kBufferBytes - into.size() : 0;
    const ssize_t got = recv(fd, bytes, std::min(room, sizeof bytes), MSG_DONTWAIT);
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    into.append(bytes, static_cast<size_t>(got));
    // A full buffer reads zero bytes; returning true then keeps it from being taken for the end of
    // the stream.
    return got > 0 || room == 0;
}

bool ProxyConnection::writeFrom(int fd, std::string& from) {
    if (from.empty()) return true;
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE; a partial send
    // erases only what went.
    const ssize_t sent = send(fd, from.data(), from.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    from.erase(0, static_cast<size_t>(sent));
    return true;
}

void ProxyConnection::readHead() {
    if (!readInto(client_.get(), toHost_)) {
        state_ = State::Ended;
        return;
    }
    if (toHost_.find(kEndOfHead) != std::string::npos) return decide();
    // The head is not complete yet and has hit the size limit.
    if (toHost_.size() >= PageProxy::kMaximumHeadBytes) refuse("431 Request Header Fields Too Large");
}

void ProxyConnection::decide() {
    const size_t end = toHost_.find(kEndOfHead);
    // The request line's end is always found, at or before the head's end. For "GET /
    // HTTP/1.1\r\nHost: a\r\n\r\n" the headers are "Host: a\r\n"; with no header lines, lineEnd
    // equals end and the headers are empty.
    const size_t lineEnd = toHost_.find("\r\n");
    const std::string line = toHost_.substr(0, lineEnd);
    const std::string headers = toHost_.substr(lineEnd + 2, end + 2 - (lineEnd + 2));
    toHost_.erase(0, end + 4);  // what follows the head (a body, or the start of a tunnel's bytes)
    // Splitting at the first and last spaces keeps a target with spaces whole; fewer than two
    // separate spaces is a bad request.
    const size_t firstSpace = line.find(' '), lastSpace = line.rfind(' ');
    if (firstSpace == std::string::npos || lastSpace == firstSpace) return refuse("400 Bad Request");
    const std::string method = line.substr(0, firstSpace);
    const std::string target = line.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string version = line.substr(lastSpace + 1);
    if (method == "CONNECT") return decideTunnel(target);
    decideRequest(method, target, version, headers);
}

void ProxyConnection::decideTunnel(const std::string& authority) {
    // A CONNECT has no default port: its authority must name one.
    auto [host, port] = splitAuthority(authority, "");
    if (host.empty() || port.empty()) return refuse("400 Bad Request");
    tunnelHost_ = host;
    tunnelPort_ = port;
    // A host allowed even for bytes that are not TLS is connected at once, and the browser is
    // answered only when the host answers, so a failure there can still be a 502.
    if (WebRequestRule::allowsConnection(host, false)) {
        answerTunnel_ = true;
        return connectTo(host, port, false);
    }
    // Elsewhere only TLS may go: the browser is let in, and its first bytes decide.
    toClient_ += "HTTP/1.1 200 Connection established\r\n\r\n";
    browserAnswered_ = true;
    state_ = State::AwaitingTLS;
    // Bytes that came with the head may already hold the TLS start.
    if (!toHost_.empty()) awaitTLS();
}

void ProxyConnection::awaitTLS() {
    // Reads only until there are three bytes to judge; an end of stream before then ends the
    // connection.
    if (toHost_.size() < 3 && !readInto(client_.get(), toHost_)) {
        state_ = State::Ended;
        return;
    }
    if (toHost_.size() < 3) return;
    // The host is allowed or not now that the first bytes show whether they open TLS; then secure
    // lets the connection leave the loopback.
    if (!WebRequestRule::allowsConnection(tunnelHost_, WebRequestRule::opensTLS(toHost_))) {
        state_ = State::Ended;
        return;
    }
    connectTo(tunnelHost_, tunnelPort_, true);
}

void ProxyConnection::decideRequest(const std::string& method, const std::string& target, const std::string& version,
                                    const std::string& headers) {
    const std::string scheme = "http://";
    if (asciiLowercase(target.substr(0, scheme.size())) != scheme || !WebRequestRule::allows(target))
        return refuse("403 Forbidden");
    const size_t pathStart = target.find_first_of("/?#", scheme.size());
    auto [host, port] = splitAuthority(target.substr(scheme.size(), pathStart - scheme.size()), "80");
    if (host.empty() || !WebRequestRule::allowsConnection(host, false)) return refuse("403 Forbidden");
    std::string path = pathStart == std::string::npos ? "/" : target.substr(pathStart);
    path = path.substr(0, path.find('#'));
    if (path.empty() || path[0] != '/') path.insert(0, "/");
    // The request is rewritten to origin form, keeping the browser's method and version.
    std::string head = method + " " + path + " " + version + "\r\n";
    size_t at = 0;
    while (at < headers.size()) {
        const size_t next = headers.find("\r\n", at);
        const std::string header = headers.substr(at, next - at);
        at = next == std::string::npos ? headers.size() : next + 2;
        if (!header.empty() && !isProxyHeader(header)) head += header + "\r\n";
    }
    // One request per connection: a second one in absolute form may name another host.
    head += "Connection: close\r\n\r\n";
    // The new head goes before any body bytes already read behind the old one.
    toHost_.insert(0, head);
    connectTo(host, port, false);
}

void ProxyConnection::connectTo(const std::string& host, const std::string& port, bool secure) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is passed as digits only, already checked by splitAuthority.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr)
        return refuse("502 Bad Gateway");
    for (const addrinfo* each = found; each != nullptr; each = each->ai_next) {
        // Plain bytes go only to the loopback, whatever a name said.
        if (!secure && !isLoopbackAddress(each->ai_addr)) continue;
        sockaddr_storage address{};
        // Copied out because freeaddrinfo releases the list.
        std::memcpy(&address, each->ai_addr, each->ai_addrlen);
        addresses_.push_back(address);
        addressLengths_.push_back(each->ai_addrlen);
    }
    freeaddrinfo(found);
    // When no address was kept, such as a name with no loopback address for plain bytes, this
    // falls straight to the failure path.
    tryNextAddress();
}

void ProxyConnection::tryNextAddress() {
    // Each call resumes at nextAddress_, so a failed connect reported by connectionDone moves on
    // to the next address.
    while (nextAddress_ < addresses_.size()) {
        const auto& address = addresses_[nextAddress_];
        const socklen_t length = addressLengths_[nextAddress_++];
        host_.reset(socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!host_.valid()) continue;
        // EINPROGRESS is the usual result of a non-blocking connect; the outcome arrives later
        // through poll.
        if (connect(host_.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0 || errno == EINPROGRESS) {
            state_ = State::Connecting;
            return;
        }
    }
    host_.reset();
    if (!browserAnswered_)
        refuse("502 Bad Gateway");
    else
        state_ = State::Ended;
}

void ProxyConnection::connectionDone() {
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the outcome of the non-blocking connect.
    if (getsockopt(host_.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return tryNextAddress();
    if (answerTunnel_) toClient_ += "HTTP/1.1 200 Connection established\r\n\r\n";
    browserAnswered_ = true;
    state_ = State::Carrying;
}

void ProxyConnection::refuse(const char* status) {
    // The refusal replaces anything queued for the browser; the request's bytes and any host
    // socket are dropped, and "Connection: close" keeps the browser from reusing the connection.
    toClient_ = std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    toHost_.clear();
    host_.reset();
    state_ = State::Refusing;
}

void ProxyConnection::carry(short clientEvents, short hostEvents) {
    if ((hostEvents & POLLERR) != 0) {
        state_ = State::Ended;
        return;
    }
    // A side whose read fails or ends is marked done and is not read again.
    if ((clientEvents & (POLLIN | POLLHUP)) != 0 && !clientDone_ && !readInto(client_.get(), toHost_))
        clientDone_ = true;
    if ((hostEvents & (POLLIN | POLLHUP)) != 0 && !hostDone_ && !readInto(host_.get(), toClient_)) hostDone_ = true;
    if ((hostEvents & POLLOUT) != 0 && !writeFrom(host_.get(), toHost_)) {
        state_ = State::Ended;
        return;
    }
    // Written on every call, not only on POLLOUT, so host bytes just read go out without waiting
    // another round of poll; EAGAIN simply leaves them queued.
    if (!writeFrom(client_.get(), toClient_)) {
        state_ = State::Ended;
        return;
    }
    // An end read on one side goes on to the other once what it sent has gone.
    if (clientDone_ && toHost_.empty() && !hostShut_) {
        // Half-close: the host sees the end of the request while its reply can still come back.
        shutdown(host_.get(), SHUT_WR);
        hostShut_ = true;
    }
    if (hostDone_ && toClient_.empty() && !clientShut_) {
        shutdown(client_.get(), SHUT_WR);
        clientShut_ = true;
    }
    // Both directions half-closed: nothing is left to carry.
    if (clientShut_ && hostShut_) state_ = State::Ended;
    // A side that hung up while nothing of it can be read any more ends the connection.
    if (((clientEvents & POLLHUP) != 0 && clientDone_ && !toClient_.empty()) ||
        ((hostEvents & POLLHUP) != 0 && hostDone_ && !toHost_.empty()))
        state_ = State::Ended;
}
