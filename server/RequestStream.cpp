/*
 * Gives the HTTP library one request's bytes. Bytes already taken from the socket are read first,
 * then refills come from the socket, and each refill is capped so that consumed_ never passes
 * requestBytes_. Reads wait on poll until the read deadline, and writes wait up to the write
 * timeout before each send.
 */
#include "RequestStream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

constexpr size_t socketReadBytes = 4096;

// An address of another family leaves `port` as it was and `ip` empty.
void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

}  // namespace

RequestStream::RequestStream(int fd, std::string taken, size_t requestBytes, Clock::time_point readDeadline,
                             std::chrono::milliseconds writeTimeout)
    : fd_(fd), requestBytes_(requestBytes), consumed_(taken.size()), readDeadline_(readDeadline),
      writeTimeout_(writeTimeout), buffer_(std::move(taken)) {}

bool RequestStream::is_readable() const {
    // Buffered bytes count as readable without asking the socket.
    return bufferStart_ < buffer_.size() || waitFor(POLLIN, millisecondsToDeadline());
}

bool RequestStream::is_writable() const { return waitFor(POLLOUT, static_cast<int>(writeTimeout_.count())); }

ssize_t RequestStream::read(char* ptr, size_t size) {
    if (bufferStart_ == buffer_.size()) {
        const size_t allowance = readAllowance(socketReadBytes);
        // An allowance of 0 means the request's last byte has been read, so 0 is returned as its
        // end, and the next request stays in the socket.
        if (allowance == 0 || size == 0) return 0;
        // -1 when nothing arrives before the read deadline.
        if (!waitFor(POLLIN, millisecondsToDeadline())) return -1;
        buffer_.resize(allowance);
        const ssize_t received = ::recv(fd_, buffer_.data(), allowance, 0);
        // The buffer shrinks to what was received, and is left empty on an error or a close.
        buffer_.resize(static_cast<size_t>(std::max<ssize_t>(received, 0)));
        bufferStart_ = 0;
        if (received <= 0) return received;
        consumed_ += static_cast<size_t>(received);
    }
    const size_t count = std::min(size, buffer_.size() - bufferStart_);
    std::memcpy(ptr, buffer_.data() + bufferStart_, count);
    bufferStart_ += count;
    return static_cast<ssize_t>(count);
}

ssize_t RequestStream::write(const char* ptr, size_t size) {
    if (!is_writable()) return -1;
    return ::send(fd_, ptr, size, MSG_NOSIGNAL);
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) addressOf(address, ip, port);
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) addressOf(address, ip, port);
}

socket_t RequestStream::socket() const { return fd_; }

bool RequestStream::waitFor(short events, int timeoutMilliseconds) const {
    // A deadline already passed gives a timeout of 0, which counts as not ready without polling.
    if (timeoutMilliseconds <= 0) return false;
    pollfd watched{fd_, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&watched, 1, timeoutMilliseconds);
    } while (ready < 0 && errno == EINTR);
    // A hang-up or error also counts as ready, so the following recv or send reports it.
    return ready > 0 && (watched.revents & (events | POLLHUP | POLLERR)) != 0;
}

int RequestStream::millisecondsToDeadline() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(readDeadline_ - Clock::now()).count();
    // Clamped to between 0 and one day so that the value fits poll's int timeout.
    return static_cast<int>(std::clamp<long long>(left, 0, 24 * 3600 * 1000));
}

size_t RequestStream::readAllowance(size_t wanted) const {
    // Example: requestBytes_ 500 and consumed_ 300 allow min(4096, 200) = 200. The inner min keeps
    // the subtraction from wrapping if consumed_ were larger.
    return std::min(wanted, requestBytes_ - std::min(requestBytes_, consumed_));
}
