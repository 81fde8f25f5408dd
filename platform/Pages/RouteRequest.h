#pragma once
#include <cstddef>
#include <cstdint>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

// One rtnetlink request built in a buffer of its own (no allocation: it may be used between fork and exec), sent
// with an acknowledgement asked for, and the kernel's answer awaited.
//
//     RouteRequest request(RTM_NEWLINK, NLM_F_CREATE | NLM_F_EXCL);
//     request.append(ifinfomsg{});
//     request.addString(IFLA_IFNAME, "one");
//     rtattr* nested = request.open(IFLA_LINKINFO);
//     ...
//     request.close(nested);
//     bool done = request.perform(netlinkSocket);
//
// When the buffer is too small for what is added, the request is spoilt and perform() fails without sending.
class RouteRequest {
public:
    RouteRequest(uint16_t type, uint16_t flags);

    template <typename Header>
    void append(const Header& header) {
        appendBytes(&header, sizeof header);
    }
    void add(uint16_t type, const void* data, size_t size);
    void addString(uint16_t type, const char* text);  // with its terminating zero
    // An attribute holding those added until close().
    rtattr* open(uint16_t type);
    void close(rtattr* attribute);

    // Sends the request on a NETLINK_ROUTE socket and reads the kernel's acknowledgement: true when it reports no
    // error.
    bool perform(int fd);

private:
    void appendBytes(const void* data, size_t size);
    void* reserve(size_t size);
    nlmsghdr* header();

    static constexpr size_t kCapacity = 512;
    alignas(nlmsghdr) char bytes_[kCapacity];
    bool spoilt_ = false;
};
