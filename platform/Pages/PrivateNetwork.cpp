#include "PrivateNetwork.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/if_link.h>
#include <linux/veth.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "RouteRequest.h"

// Everything the child runs between fork and exec is here: system calls on the stack's memory only.
namespace {

bool writeFile(const char* path, const char* text, size_t length) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = write(fd, text, length) == static_cast<ssize_t>(length);
    close(fd);
    return written;
}

// Maps `id` of the new user namespace to the same id outside it ("id id 1"), in one write, as the kernel asks.
bool mapToItself(const char* path, unsigned id) {
    char digits[16];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + id % 10);
        id /= 10;
    } while (id != 0);
    char line[48];
    size_t length = 0;
    for (int copy = 0; copy < 2; ++copy) {
        for (size_t i = count; i > 0; --i) line[length++] = digits[i - 1];
        line[length++] = ' ';
    }
    line[length++] = '1';
    line[length++] = '\n';
    return writeFile(path, line, length);
}

// The process's own user and group, and no other (the groups it had cannot be kept).
bool mapUserAndGroupToThemselves(uid_t user, gid_t group) {
    static constexpr char kDeny[] = "deny";
    return writeFile("/proc/self/setgroups", kDeny, sizeof kDeny - 1) && mapToItself("/proc/self/uid_map", user) &&
           mapToItself("/proc/self/gid_map", group);
}

bool bringUp(int fd, const char* name) {
    ifreq request{};
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    if (ioctl(fd, SIOCGIFFLAGS, &request) != 0) return false;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    return ioctl(fd, SIOCSIFFLAGS, &request) == 0;
}

int indexOf(int fd, const char* name) {
    ifreq request{};
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    return ioctl(fd, SIOCGIFINDEX, &request) == 0 ? request.ifr_ifindex : 0;
}

// The pair's two ends, both kept in the namespace: a link that is up and has an address, so the engine counts
// itself online, whose far end leads nowhere.
constexpr const char* kNearEnd = "veth0";
constexpr const char* kFarEnd = "veth1";
// 198.51.100.1/32, from a range kept for documentation: the address alone, with no subnet to route to (the machine's
// own network may well use another documentation range).
constexpr uint32_t kNearAddress = 0xC6336401;
constexpr unsigned char kPrefixLength = 32;

bool makeLinkPair(int netlink) {
    RouteRequest request(RTM_NEWLINK, NLM_F_CREATE | NLM_F_EXCL);
    request.append(ifinfomsg{});
    request.addString(IFLA_IFNAME, kNearEnd);
    rtattr* linkInfo = request.open(IFLA_LINKINFO);
    request.addString(IFLA_INFO_KIND, "veth");
    rtattr* data = request.open(IFLA_INFO_DATA);
    rtattr* peer = request.open(VETH_INFO_PEER);
    request.append(ifinfomsg{});
    request.addString(IFLA_IFNAME, kFarEnd);
    request.close(peer);
    request.close(data);
    request.close(linkInfo);
    return request.perform(netlink);
}

bool addAddress(int netlink, int index) {
    RouteRequest request(RTM_NEWADDR, NLM_F_CREATE | NLM_F_EXCL);
    ifaddrmsg address{};
    address.ifa_family = AF_INET;
    address.ifa_prefixlen = kPrefixLength;
    address.ifa_index = static_cast<unsigned>(index);
    request.append(address);
    const uint32_t local = htonl(kNearAddress);
    request.add(IFA_LOCAL, &local, sizeof local);
    request.add(IFA_ADDRESS, &local, sizeof local);
    return request.perform(netlink);
}

// Waits, a little at most, until the interface runs: its carrier's change is told by the kernel a moment after it came
// up, and the engine would take a change it sees as the network having changed.
void awaitRunning(int fd, const char* name) {
    constexpr timespec kPause{0, 5'000'000};
    for (int tries = 0; tries < 400; ++tries) {
        ifreq request{};
        std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
        if (ioctl(fd, SIOCGIFFLAGS, &request) != 0 || (request.ifr_flags & IFF_RUNNING) != 0) return;
        nanosleep(&kPause, nullptr);
    }
}

// Loopback up, and the link pair made, addressed and up, with nothing left to change once the browser runs. The pair
// has no IPv6: the kernel would give each end a link-local address a second or two after it came up, and the engine,
// seeing an address come, takes the network for changed and drops every connection and request it has open.
bool bringInterfacesUp() {
    static constexpr char kOn[] = "1";
    // Interfaces made from now on take no IPv6 (a kernel without it has no such file, and nothing to wait for).
    writeFile("/proc/sys/net/ipv6/conf/default/disable_ipv6", kOn, sizeof kOn - 1);
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int netlink = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    bool up = fd >= 0 && netlink >= 0 && bringUp(fd, "lo") && makeLinkPair(netlink);
    const int index = up ? indexOf(fd, kNearEnd) : 0;
    up = index > 0 && addAddress(netlink, index) && bringUp(fd, kNearEnd) && bringUp(fd, kFarEnd);
    if (up) {
        awaitRunning(fd, kNearEnd);
        awaitRunning(fd, kFarEnd);
    }
    if (fd >= 0) close(fd);
    if (netlink >= 0) close(netlink);
    return up;
}

// A message of one byte with room for one descriptor, on the stack (made between fork and exec too).
struct OneDescriptorMessage {
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};

    OneDescriptorMessage() {
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    OneDescriptorMessage(const OneDescriptorMessage&) = delete;
    OneDescriptorMessage& operator=(const OneDescriptorMessage&) = delete;
};

}  // namespace

PrivateNetwork::PrivateNetwork(int port) : port_(port) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    parentEnd_.reset(ends[0]);
    childEnd_.reset(ends[1]);
}

PrivateNetwork::Entry PrivateNetwork::enter() {
    parentEnd_.reset();
    const Entry entry = childEnd_.valid() ? enterNamespace() : Entry::Unavailable;
    // The parent sees the end of the pair at once, whatever happened.
    childEnd_.reset();
    return entry;
}

PrivateNetwork::Entry PrivateNetwork::enterNamespace() {
    if (geteuid() == 0) {
        if (unshare(CLONE_NEWNET) != 0) return Entry::Unavailable;
    } else {
        const uid_t user = geteuid();
        const gid_t group = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return Entry::Unavailable;
        if (!mapUserAndGroupToThemselves(user, group)) return Entry::Broken;
    }
    return bringInterfacesUp() && sendListeningSocket() ? Entry::Entered : Entry::Broken;
}

bool PrivateNetwork::sendListeningSocket() {
    const UniqueFd listening(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listening.valid()) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    if (bind(listening.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listening.get(), kBacklog) != 0)
        return false;
    OneDescriptorMessage one;
    msghdr& message = one.message;
    cmsghdr* rights = CMSG_FIRSTHDR(&message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    const int fd = listening.get();
    std::memcpy(CMSG_DATA(rights), &fd, sizeof fd);
    return sendmsg(childEnd_.get(), &message, MSG_NOSIGNAL) == 1;
}

UniqueFd PrivateNetwork::listeningSocket() {
    childEnd_.reset();
    if (!parentEnd_.valid()) return UniqueFd();
    OneDescriptorMessage one;
    msghdr& message = one.message;
    ssize_t got = 0;
    do got = recvmsg(parentEnd_.get(), &message, MSG_CMSG_CLOEXEC);
    while (got < 0 && errno == EINTR);
    parentEnd_.reset();
    UniqueFd listening;
    for (cmsghdr* each = got > 0 ? CMSG_FIRSTHDR(&message) : nullptr; each != nullptr;
         each = CMSG_NXTHDR(&message, each)) {
        if (each->cmsg_level != SOL_SOCKET || each->cmsg_type != SCM_RIGHTS) continue;
        int fd = -1;
        std::memcpy(&fd, CMSG_DATA(each), sizeof fd);
        listening.reset(fd);
    }
    return listening;
}
