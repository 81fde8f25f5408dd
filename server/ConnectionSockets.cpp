/*
 * Acts on the process's own sockets by local port, found by walking /proc/self/fd. Each descriptor
 * that is a socket on that port goes to a visitor with its peer port, or with none for a listening
 * socket. Connections picked by peer port can be sent raw bytes and then shut down in both
 * directions. Every connection on the port can be shut down at once, and listening sockets can
 * have their backlog raised. Descriptors are shut down, not closed, so their owners still close
 * them.
 */
#include "ConnectionSockets.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

std::optional<int> portOf(const sockaddr_storage& address) {
    // Port in host byte order for IPv4 or IPv6; any other family, such as a Unix socket, gives
    // none.
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return std::nullopt;
}

std::optional<int> localPortOf(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
    return portOf(address);
}

std::optional<int> peerPortOf(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    // getpeername fails on an unconnected socket, so a listening socket gets no peer port.
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
    return portOf(address);
}

bool isSocket(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

void ConnectionSockets::shutdownConnection(int localPort, int remotePort) {
    // A remote port of 0 or less matches nothing here; -1 would select every connection in
    // shutdownMatching.
    if (remotePort > 0) shutdownMatching(localPort, remotePort);
}

void ConnectionSockets::replyRawAndClose(int localPort, int remotePort, const std::string& bytes) {
    if (remotePort > 0) shutdownMatching(localPort, remotePort, bytes);
}

// -1 selects every connected socket on the port.
void ConnectionSockets::shutdownAll(int localPort) { shutdownMatching(localPort, -1); }

void ConnectionSockets::widenListenBacklog(int localPort, int backlog) {
    forEachSocket(localPort, [backlog](int fd, std::optional<int> peer) {
        if (!peer) ::listen(fd, backlog);  // on a listening socket this only changes its backlog
    });
}

void ConnectionSockets::shutdownMatching(int localPort, int remotePort, const std::string& lastWords) {
    forEachSocket(localPort, [&](int fd, std::optional<int> peer) {
        // the listening socket has no peer and is left alone
        if (!peer || (remotePort != -1 && *peer != remotePort)) return;
        // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE. The loop stops at the first
        // error or empty write, so as much as possible is sent before the shutdown.
        for (size_t sent = 0; sent < lastWords.size();) {
            ssize_t written = ::send(fd, lastWords.data() + sent, lastWords.size() - sent, MSG_NOSIGNAL);
            if (written <= 0) break;
            sent += static_cast<size_t>(written);
        }
        ::shutdown(fd, SHUT_RDWR);
    });
}

void ConnectionSockets::forEachSocket(int localPort,
                                      const std::function<void(int fd, std::optional<int> peerPort)>& visit) {
    // A port of 0 or less means none is known, so nothing is visited.
    if (localPort <= 0) return;
    DIR* descriptors = opendir("/proc/self/fd");
    if (!descriptors) return;
    // The descriptor opendir itself holds shows up in the listing and is skipped.
    const int ownFd = dirfd(descriptors);
    while (dirent* entry = readdir(descriptors)) {
        char* end = nullptr;
        long value = std::strtol(entry->d_name, &end, 10);
        // Entries such as "." and ".." are not whole numbers and are skipped.
        if (end == entry->d_name || *end != '\0') continue;
        int fd = static_cast<int>(value);
        if (fd == ownFd || !isSocket(fd) || localPortOf(fd) != localPort) continue;
        visit(fd, peerPortOf(fd));
    }
    closedir(descriptors);
}
