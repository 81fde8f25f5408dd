#include "PageProxy.h"

#include <arpa/inet.h>
#include <cerrno>
#include <list>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

#include "MonotonicClock.h"
#include "ProxyConnection.h"

namespace {

constexpr int kBacklog = 64;
// Milliseconds a poll waits at most: the connections' time-outs, and whether to stop, are looked at as often.
constexpr int kPollMilliseconds = 1000;

}  // namespace

std::unique_ptr<PageProxy> PageProxy::listen() {
    UniqueFd listening(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listening.valid()) return nullptr;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname reads back the port the kernel picked for port 0.
    if (bind(listening.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listening.get(), kBacklog) != 0 ||
        getsockname(listening.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return nullptr;
    return std::unique_ptr<PageProxy>(new PageProxy(std::move(listening), ntohs(address.sin_port)));
}

PageProxy::PageProxy(UniqueFd listening, int port) : listening_(std::move(listening)), port_(port) {}

// A proxy that was never started has no thread to stop; one that was may take up to
// kPollMilliseconds to notice stopping_.
PageProxy::~PageProxy() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    thread_.join();
}

void PageProxy::start() {
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

void PageProxy::run() {
    std::list<ProxyConnection> connections;
    std::vector<pollfd> fds;
    for (;;) {
        // The poll set is rebuilt on each pass: slot 0 is the listening socket, then each
        // connection's slots in list order, which the serving loop below reads two at a time.
        fds.assign({{listening_.get(), POLLIN, 0}});
        for (const ProxyConnection& connection : connections) {
            const auto interest = connection.interest();
            fds.insert(fds.end(), interest.begin(), interest.end());
        }
        // Any poll error other than an interrupted wait ends the thread.
        if (poll(fds.data(), fds.size(), kPollMilliseconds) < 0 && errno != EINTR) return;
        if (stopping_) return;
        const double now = monotonicSeconds();
        size_t at = 1;
        // `at` starts past the listening slot and advances by two for every connection, whether it
        // is kept or erased, so it stays in step with the slots as they were built. Clients
        // accepted below get their slots on the next pass.
        for (auto connection = connections.begin(); connection != connections.end(); at += 2) {
            connection->serve(fds[at].revents, fds[at + 1].revents, now);
            connection = connection->ended(now) ? connections.erase(connection) : std::next(connection);
        }
        if (fds[0].revents == 0) continue;
        // The listening socket is nonblocking, so this accepts every client waiting and stops when
        // accept4 fails.
        for (;;) {
            UniqueFd client(accept4(listening_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
            if (!client.valid()) break;
            // Past the bound, a connection is closed as it comes.
            if (connections.size() < kMaximumConnections) connections.emplace_back(std::move(client), now);
        }
    }
}
