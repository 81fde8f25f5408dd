#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Pages/PrivateNetwork.h"

namespace private_network_tests {

ino_t networkOf(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 ? status.st_ino : 0;
}

// The network namespace a socket lives in (its inode).
ino_t networkOfSocket(int fd) {
    const int network = ioctl(fd, SIOCGSKNS);
    if (network < 0) return 0;
    struct stat status {};
    fstat(network, &status);
    close(network);
    return status.st_ino;
}

// A socket listening on a port the system chose on this machine's loopback, and that port.
std::pair<UniqueFd, int> machineListener() {
    UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd.get(), reinterpret_cast<sockaddr*>(&address), length);
    listen(fd.get(), 4);
    getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length);
    return {std::move(fd), ntohs(address.sin_port)};
}

// "reached" when a connection to 127.0.0.1:port was taken, else what went wrong.
std::string connectTo(int port) {
    const UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return strerror(errno);
    return "reached";
}

// The names of the interfaces, in order of name.
std::string interfaceNames() {
    std::set<std::string> sorted;
    struct if_nameindex* all = if_nameindex();
    for (const struct if_nameindex* each = all; each != nullptr && each->if_index != 0; ++each)
        sorted.insert(each->if_name);
    if (all != nullptr) if_freenameindex(all);
    std::string names;
    for (const std::string& name : sorted) names += (names.empty() ? "" : " ") + name;
    return names;
}

// The machine's first IPv4 address that is not a loopback's, or none (0).
in_addr_t machineAddress() {
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return 0;
    in_addr_t found = 0;
    for (const ifaddrs* each = all; each != nullptr && found == 0; each = each->ifa_next)
        if (each->ifa_addr != nullptr && each->ifa_addr->sa_family == AF_INET && (each->ifa_flags & IFF_LOOPBACK) == 0)
            found = reinterpret_cast<const sockaddr_in*>(each->ifa_addr)->sin_addr.s_addr;
    freeifaddrs(all);
    return found;
}

// "settled" when both ends of the pair run and neither takes IPv6: else what would still change (a link-local
// address comes a second or two after an end came up).
std::string pairState() {
    std::string state;
    for (const std::string name : {"veth0", "veth1"}) {
        ifreq request{};
        std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
        const UniqueFd fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        if (ioctl(fd.get(), SIOCGIFFLAGS, &request) != 0 || (request.ifr_flags & IFF_RUNNING) == 0)
            state += " " + name + " not running";
        const std::string ipv6 = "/proc/sys/net/ipv6/conf/" + name + "/disable_ipv6";
        std::ifstream disabled(ipv6);
        std::string value;
        if (access("/proc/sys/net/ipv6", F_OK) == 0 && !(disabled >> value && value == "1"))
            state += " IPv6 on " + name;
    }
    return state.empty() ? "settled" : state.substr(1);
}

// "routed" when a datagram socket can be aimed at `address`, else why not.
std::string routeTo(in_addr_t address) {
    const UniqueFd fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    to.sin_port = htons(9);
    if (connect(fd.get(), reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return strerror(errno);
    return "routed";
}

// Runs `child` in a forked process and returns the line it writes.
std::string inChild(const std::function<std::string()>& child, pid_t& pid) {
    int line[2];
    if (pipe(line) != 0) return "no pipe";
    pid = fork();
    if (pid == 0) {
        close(line[0]);
        const std::string said = child();
        (void)!write(line[1], said.data(), said.size());
        _exit(0);
    }
    close(line[1]);
    std::string said;
    char bytes[256];
    for (ssize_t got; (got = read(line[0], bytes, sizeof bytes)) > 0;) said.append(bytes, static_cast<size_t>(got));
    close(line[0]);
    return said;
}

struct Identity {
    std::string name;
    bool unprivileged;  // a root test's child takes nobody's credentials first (the namespace then needs its own user
                        // namespace)
};

void PrintTo(const Identity& identity, std::ostream* out) { *out << identity.name; }

class PrivateNetworkTest : public ::testing::TestWithParam<Identity> {};

// The child is in a namespace of its own with only its loopback and its linked pair, both settled (nothing of them
// changes once the browser runs, which the browser would take for a changed network); the port the machine's loopback
// already has in use is free there; what the child connects to at that port is the socket it handed over, never the
// machine's; no route leads to the machine's own address.
TEST_P(PrivateNetworkTest, TheChildHasOnlyItsOwnInterfacesAndTheSocketItHandsOver) {
    const bool root = geteuid() == 0;
    if (GetParam().unprivileged && !root) GTEST_SKIP() << "the test already runs unprivileged";
    auto [machine, machinePort] = machineListener();
    const int port = machinePort;
    const ino_t machineNetwork = networkOf("/proc/thread-self/ns/net");
    const in_addr_t outside = machineAddress();
    const std::string unreachable = strerror(ENETUNREACH);
    PrivateNetwork network(port);
    pid_t child = -1;
    const std::string said = inChild(
        [&] {
            if (GetParam().unprivileged && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0 ||
                                            prctl(PR_SET_DUMPABLE, 1) != 0))
                return std::string("no credentials");
            if (network.enter() != PrivateNetwork::Entry::Entered) return std::string("not entered");
            const bool own = networkOf("/proc/thread-self/ns/net") != machineNetwork;
            const std::string out = outside == 0 ? unreachable : routeTo(outside);
            return std::string(own ? "own" : "shared") + "; " + interfaceNames() + "; " + pairState() + "; " +
                   connectTo(port) + "; " + out;
        },
        child);
    const UniqueFd listening = network.listeningSocket();
    int status = 0;
    waitpid(child, &status, 0);

    EXPECT_EQ(said, "own; lo veth0 veth1; settled; reached; " + unreachable);
    ASSERT_TRUE(listening.valid());
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(listening.get(), reinterpret_cast<sockaddr*>(&address), &length);
    EXPECT_EQ(ntohl(address.sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_EQ(ntohs(address.sin_port), port);
    EXPECT_NE(networkOfSocket(listening.get()), machineNetwork);
    EXPECT_EQ(networkOfSocket(machine.get()), machineNetwork);
    pollfd taken[] = {{listening.get(), POLLIN, 0}, {machine.get(), POLLIN, 0}};
    ASSERT_GE(poll(taken, 2, 0), 0);
    EXPECT_NE(taken[0].revents & POLLIN, 0) << "the child's connection waits on the socket handed over";
    EXPECT_EQ(taken[1].revents, 0) << "the machine's listener was reached";
}

INSTANTIATE_TEST_SUITE_P(Identities, PrivateNetworkTest,
                         ::testing::Values(Identity{"AsItsOwnUser", false}, Identity{"AsNobody", true}),
                         [](const ::testing::TestParamInfo<Identity>& info) { return info.param.name; });

// A child that ends before it entered hands over nothing, and the parent does not wait for it beyond its end.
TEST(PrivateNetwork, AChildThatEndsFirstHandsOverNothing) {
    PrivateNetwork network(9);
    const pid_t child = fork();
    if (child == 0) _exit(0);
    const UniqueFd listening = network.listeningSocket();
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(listening.valid());
}

}  // namespace private_network_tests
