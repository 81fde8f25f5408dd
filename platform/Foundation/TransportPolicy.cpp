/*
 * Decides whether a transfer may go to a scheme and host, and builds NSURLErrorDomain errors for
 * it. refusalFor checks the scheme, then the host's presence, then whether plain http targets
 * loopback. isLoopbackHost tries the name "localhost", then dotted IPv4, then an IPv6 literal,
 * including IPv4-mapped loopback. URLError pairs a code with a fixed description.
 */
#include "TransportPolicy.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstring>

#include "NSURL.h"
#include "StringHelpers.h"

namespace {

// Dotted decimal only ("127.0.0.1"), the form a URL host names an IPv4 address in.
bool isDottedIPv4(const std::string& host, in_addr& address) {
    // The digit-and-dot scan plus exactly three dots means "127.1" is rejected here; it then fails
    // the IPv6 parse as well, so it is not loopback.
    int dots = 0;
    for (const char c : host) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 3 && inet_pton(AF_INET, host.c_str(), &address) == 1;
}

bool isLoopbackIPv4(const in_addr& address) { return (ntohl(address.s_addr) >> 24) == 127; }

bool isLoopbackIPv6(const std::string& host) {
    in6_addr address{};
    if (inet_pton(AF_INET6, host.c_str(), &address) != 1) return false;
    if (IN6_IS_ADDR_LOOPBACK(&address)) return true;
    if (!IN6_IS_ADDR_V4MAPPED(&address)) return false;
    in_addr mapped{};
    std::memcpy(&mapped.s_addr, &address.s6_addr[12], 4);
    return isLoopbackIPv4(mapped);
}

// Both bad and unsupported URLs get the same text; any code not listed gets the generic one.
const char* descriptionOf(int64_t code) {
    switch (code) {
        case NSURLErrorCancelled: return "cancelled";
        case NSURLErrorBadURL: return "unsupported URL";
        case NSURLErrorTimedOut: return "The request timed out.";
        case NSURLErrorUnsupportedURL: return "unsupported URL";
        case NSURLErrorCannotFindHost: return "A server with the specified hostname could not be found.";
        case NSURLErrorCannotConnectToHost: return "Could not connect to the server.";
        case NSURLErrorNetworkConnectionLost: return "The network connection was lost.";
        case NSURLErrorHTTPTooManyRedirects: return "too many HTTP redirects";
        case NSURLErrorAppTransportSecurityRequiresSecureConnection:
            return "The resource could not be loaded because the App Transport Security policy requires the use of a "
                   "secure connection.";
        case NSURLErrorDataLengthExceedsMaximum: return "resource exceeds maximum size";
        case NSURLErrorSecureConnectionFailed:
            return "An SSL error has occurred and a secure connection to the server "
                   "cannot be made.";
        case NSURLErrorServerCertificateUntrusted: return "The certificate for this server is invalid.";
        case NSURLErrorCannotWriteToFile: return "The file could not be written.";
        default: return "An unknown error occurred.";
    }
}

}  // namespace

bool TransportPolicy::isLoopbackHost(const std::string& host) {
    // The match ignores case but not a trailing dot, so "localhost." is not loopback.
    if (asciiLowercase(host) == "localhost") return true;
    in_addr address{};
    if (isDottedIPv4(host, address)) return isLoopbackIPv4(address);
    return isLoopbackIPv6(host);
}

std::optional<NSError> TransportPolicy::refusalFor(const std::string& scheme, const std::string& host) {
    const std::string lowerScheme = asciiLowercase(scheme);
    // The scheme is checked first, so "ftp" with no host yields NSURLErrorUnsupportedURL, not
    // NSURLErrorBadURL.
    if (lowerScheme != "http" && lowerScheme != "https") return URLError(NSURLErrorUnsupportedURL);
    if (host.empty()) return URLError(NSURLErrorBadURL);
    if (lowerScheme == "http" && !isLoopbackHost(host)) {
        return URLError(NSURLErrorAppTransportSecurityRequiresSecureConnection);
    }
    return std::nullopt;
}

std::optional<NSError> TransportPolicy::refusalFor(const NSURL* url) {
    if (!url) return URLError(NSURLErrorBadURL);
    return refusalFor(url->scheme(), url->host());
}

NSError TransportPolicy::URLError(int64_t code) { return NSError{NSURLErrorDomain, code, descriptionOf(code)}; }
