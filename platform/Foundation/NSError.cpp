/*
 * Maps the errno of a failed file write to an NSError: the switch picks the domain and code, and
 * the description is strerror's text for errnum.
 */
#include "NSError.h"

#include <cerrno>
#include <cstring>

NSError NSErrorForFileWrite(int errnum) {
    const std::string reason = std::strerror(errnum);
    switch (errnum) {
        case ENOSPC:
        case EDQUOT: return {NSCocoaErrorDomain, NSFileWriteOutOfSpaceError, reason};
        case EROFS: return {NSCocoaErrorDomain, NSFileWriteVolumeReadOnlyError, reason};
        case EACCES:
        case EPERM: return {NSCocoaErrorDomain, NSFileWriteNoPermissionError, reason};
        default: return {NSURLErrorDomain, NSURLErrorCannotWriteToFile, reason};
    }
}
