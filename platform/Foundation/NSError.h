#pragma once
#include <cstdint>
#include <string>

// An error value: a domain, an integer code and an optional human description.
struct NSError {
    std::string domain;
    int64_t code = 0;
    std::string localizedDescription;

    bool operator==(const NSError& other) const { return domain == other.domain && code == other.code; }
};

// Domain of transport errors reported by the URL session, with the codes it uses.
inline constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";
enum NSURLErrorCode : int64_t {
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorDataLengthExceedsMaximum = -1103,
    NSURLErrorSecureConnectionFailed = -1200,
    NSURLErrorAppTransportSecurityRequiresSecureConnection = -1022,
    NSURLErrorCannotWriteToFile = -3003,
};
