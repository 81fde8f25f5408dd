#pragma once
#include <array>
#include <netdb.h>
#include <poll.h>
#include <string>
#include <vector>

#include "UIKit/UniqueFd.h"

// One connection of the browser to its proxy (PageProxy), from its request's head to its end: the decision on
// where it may go (WebRequestRule), the connection there, and the bytes carried both ways within bounded buffers.
// The proxy polls the descriptors interest() names and hands serve() what poll saw.
class ProxyConnection {
public:
    ProxyConnection(UniqueFd client, double now);

    // What to poll: the browser's side first, then the host's (fd -1 when there is none).
    std::array<pollfd, 2> interest() const;
    void serve(short clientEvents, short hostEvents, double now);
    // Whether the connection is over (closed, refused, or past its time).
    bool ended(double now) const;

private:
    enum class State { Head, AwaitingTLS, Connecting, Carrying, Refusing, Ended };

    void readHead();
    void decide();
    void decideTunnel(const std::string& authority);
    void decideRequest(const std::string& method, const std::string& target, const std::string& version,
                       const std::string& headers);
    void awaitTLS();
    void connectTo(const std::string& host, const std::string& port, bool secure);
    void tryNextAddress();
    void connectionDone();
    void refuse(const char* status);
    void carry(short clientEvents, short hostEvents);
    // Reads into `into` while it has room: false at the end of the stream or on an error.
    bool readInto(int fd, std::string& into);
    // Writes what `from` holds: false on an error.
    bool writeFrom(int fd, std::string& from);

    UniqueFd client_;
    UniqueFd host_;
    State state_ = State::Head;
    double started_;
    double lastActivity_;
    std::string toHost_;    // the head, while it is read; then what goes to the host
    std::string toClient_;  // what goes back to the browser
    std::string tunnelHost_;
    std::string tunnelPort_;
    bool answerTunnel_ = false;     // a tunnel's "established" is owed once the host answers
    bool browserAnswered_ = false;  // the browser was told something: a failure can only close
    std::vector<sockaddr_storage> addresses_;
    std::vector<socklen_t> addressLengths_;
    size_t nextAddress_ = 0;
    bool clientDone_ = false, hostDone_ = false;
    bool clientShut_ = false, hostShut_ = false;
};
