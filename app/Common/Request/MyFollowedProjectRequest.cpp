/*
 * Hands the followed-projects path to UserProjectPageRequest, with the token, the device id and
 * the paging passed on unchanged.
 */
#include "Common/Request/MyFollowedProjectRequest.h"

#include "Common/Request/ApiPaths.h"

MyFollowedProjectRequest::MyFollowedProjectRequest(const std::string& accessToken, const std::string& deviceId,
                                                   int64_t pageStart, int64_t pageSize)
    : UserProjectPageRequest(getMyFollowedCharityProjectsPath, accessToken, deviceId, pageStart, pageSize) {}
