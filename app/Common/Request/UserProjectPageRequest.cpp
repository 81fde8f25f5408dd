/*
 * Shared constructor for paged lists of the user's projects. Each subclass supplies its own path,
 * and the paging numbers are sent as text.
 */
#include "Common/Request/UserProjectPageRequest.h"

UserProjectPageRequest::UserProjectPageRequest(const std::string& path, const std::string& accessToken,
                                               const std::string& deviceId, int64_t pageStart, int64_t pageSize) {
    setPath(path);
    // std::to_string writes the numbers as plain decimals, so a pageSize of 20 is sent as "20".
    setPostParams({{"accessToken", accessToken},
                   {"deviceId", deviceId},
                   {"pageStart", std::to_string(pageStart)},
                   {"pageSize", std::to_string(pageSize)}});
}
