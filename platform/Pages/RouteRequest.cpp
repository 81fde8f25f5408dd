/*
 * Builds one netlink request in a fixed 512-byte buffer and sends it. The constructor writes the
 * header with request and acknowledgement flags; appending a header or an attribute, or opening a
 * nested one, grows the message through reserve(). reserve() keeps nlmsg_len at the aligned end of
 * the data and spoils the request once anything would overflow. close() backpatches a nested
 * attribute's length, so it comes after the attributes it holds. perform() sends only an unspoilt
 * request and reads one reply, expecting the kernel's error message that carries the
 * acknowledgement.
 */
#include "RouteRequest.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

RouteRequest::RouteRequest(uint16_t type, uint16_t flags) : bytes_{} {
    nlmsghdr* message = header();
    message->nlmsg_len = NLMSG_HDRLEN;
    message->nlmsg_type = type;
    message->nlmsg_flags = static_cast<uint16_t>(NLM_F_REQUEST | NLM_F_ACK | flags);
    message->nlmsg_seq = 1;
}

nlmsghdr* RouteRequest::header() { return reinterpret_cast<nlmsghdr*>(bytes_); }

void* RouteRequest::reserve(size_t size) {
    nlmsghdr* message = header();
    // Each piece starts at the aligned end: a 16-byte header plus a 16-byte ifinfomsg ends at 32,
    // and a 4-byte attribute (RTA_LENGTH(4) = 8) then ends at 40.
    const size_t at = NLMSG_ALIGN(message->nlmsg_len);
    // Once spoilt it stays spoilt, so a smaller piece added later cannot produce a message with a
    // middle part missing.
    if (spoilt_ || at + RTA_ALIGN(size) > kCapacity) {
        spoilt_ = true;
        return nullptr;
    }
    // The length includes alignment padding, whose bytes are zero from bytes_{}.
    message->nlmsg_len = static_cast<uint32_t>(at + RTA_ALIGN(size));
    return bytes_ + at;
}

void RouteRequest::appendBytes(const void* data, size_t size) {
    if (void* place = reserve(size)) std::memcpy(place, data, size);
}

void RouteRequest::add(uint16_t type, const void* data, size_t size) {
    auto* attribute = static_cast<rtattr*>(reserve(RTA_LENGTH(size)));
    if (attribute == nullptr) return;
    attribute->rta_type = type;
    // rta_len is the unpadded length, while the space reserved is padded.
    attribute->rta_len = static_cast<uint16_t>(RTA_LENGTH(size));
    std::memcpy(RTA_DATA(attribute), data, size);
}

void RouteRequest::addString(uint16_t type, const char* text) { add(type, text, std::strlen(text) + 1); }

rtattr* RouteRequest::open(uint16_t type) {
    // Only the attribute's header is reserved; close() sets its length.
    auto* attribute = static_cast<rtattr*>(reserve(RTA_LENGTH(0)));
    if (attribute == nullptr) return nullptr;
    attribute->rta_type = type;
    return attribute;
}

void RouteRequest::close(rtattr* attribute) {
    if (attribute == nullptr) return;
    // Spans from the attribute's start to the message's current end, padding included: opened at
    // 32 with two 8-byte attributes added, the end is 48 and rta_len is 16.
    attribute->rta_len = static_cast<uint16_t>(bytes_ + header()->nlmsg_len - reinterpret_cast<char*>(attribute));
}

bool RouteRequest::perform(int fd) {
    if (spoilt_) return false;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    const nlmsghdr* message = header();
    if (sendto(fd, bytes_, message->nlmsg_len, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) !=
        static_cast<ssize_t>(message->nlmsg_len))
        return false;
    alignas(nlmsghdr) char answer[256];
    ssize_t got = 0;
    // Retried when a signal interrupts the wait.
    do got = recv(fd, answer, sizeof answer, 0);
    while (got < 0 && errno == EINTR);
    const auto* reply = reinterpret_cast<const nlmsghdr*>(answer);
    // The reply must hold a whole nlmsgerr, be a well-formed message within what was read and be
    // NLMSG_ERROR, whose error field is 0 for an acknowledgement or a negative errno.
    if (got < static_cast<ssize_t>(NLMSG_LENGTH(sizeof(nlmsgerr))) || !NLMSG_OK(reply, static_cast<size_t>(got)) ||
        reply->nlmsg_type != NLMSG_ERROR)
        return false;
    nlmsgerr error{};
    std::memcpy(&error, NLMSG_DATA(reply), sizeof error);
    return error.error == 0;
}
