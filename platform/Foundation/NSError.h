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

// Domain of file errors, with the codes of a write that could not be done.
inline constexpr const char* NSCocoaErrorDomain = "NSCocoaErrorDomain";
enum NSCocoaErrorCode : int64_t {
    NSFileWriteNoPermissionError = 513,
    NSFileWriteOutOfSpaceError = 640,
    NSFileWriteVolumeReadOnlyError = 642,
};

// The error of a file write that failed with `errnum`: a full disk or quota (ENOSPC, EDQUOT), a read-only
// file system (EROFS) and a refused permission (EACCES, EPERM) are told apart; any other error is
// NSURLErrorCannotWriteToFile.
NSError NSErrorForFileWrite(int errnum);
