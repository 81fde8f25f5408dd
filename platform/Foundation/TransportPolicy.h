#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "NSError.h"

class NSURL;

// Codes of NSURLErrorDomain the session reports besides those in NSError.h.
enum NSURLTransportErrorCode : int64_t {
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorServerCertificateUntrusted = -1202,
};

// The transport rule of every transfer: http and https only; plain http only to a loopback host.
// Also the default limits of a session.
class TransportPolicy {
public:
    static constexpr double kDefaultTimeoutInterval = 60;  // seconds without a byte
    static constexpr double kDefaultConnectTimeout = 15;   // seconds
    // Seconds for a whole transfer, however steadily its bytes arrive: a week.
    static constexpr double kDefaultResourceTimeout = 7 * 24 * 3600;
    static constexpr uint64_t kDefaultMaximumBodySize = 16ull * 1024 * 1024;
    static constexpr int kMaximumRedirects = 5;

    // 127.0.0.0/8, ::1 (also IPv4-mapped loopback) and "localhost". The host is given without brackets.
    static bool isLoopbackHost(const std::string& host);

    // The error that forbids a transfer to scheme://host, or nothing when it may go ahead:
    // another scheme -> NSURLErrorUnsupportedURL; http to a host that is not loopback ->
    // NSURLErrorAppTransportSecurityRequiresSecureConnection; no host -> NSURLErrorBadURL.
    static std::optional<NSError> refusalFor(const std::string& scheme, const std::string& host);
    static std::optional<NSError> refusalFor(const NSURL* url);
    // https, or http to a loopback host.
    static bool allows(const NSURL* url) { return !refusalFor(url); }

    // An NSURLErrorDomain error with the usual description of its code.
    static NSError URLError(int64_t code);
};
