#pragma once

#include <chrono>
#include <httplib.h>
#include <string>

// One request's bytes of a connection, for the HTTP library to read the request from and write its
// answer to: first those already taken from the socket, then the socket's. Reads stop at the request's
// end, so that the next request stays in the socket for the gate to wait on; reading gives up at the
// deadline and writing when a write makes no progress for the write timeout.
class RequestStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    // `requestBytes` counts `taken` in.
    RequestStream(int fd, std::string taken, size_t requestBytes, Clock::time_point readDeadline,
                  std::chrono::milliseconds writeTimeout);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

private:
    bool waitFor(short events, int timeoutMilliseconds) const;
    int millisecondsToDeadline() const;
    size_t readAllowance(size_t wanted) const;

    int fd_;
    size_t requestBytes_;
    size_t consumed_;  // bytes taken from the socket
    Clock::time_point readDeadline_;
    std::chrono::milliseconds writeTimeout_;
    std::string buffer_;  // bytes taken and not yet read
    size_t bufferStart_ = 0;
};
