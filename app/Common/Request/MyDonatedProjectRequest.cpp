/*
 * Hands the donated-projects path to UserProjectPageRequest, with the token, the device id and the
 * paging passed on unchanged.
 */
#include "Common/Request/MyDonatedProjectRequest.h"

#include "Common/Request/ApiPaths.h"

MyDonatedProjectRequest::MyDonatedProjectRequest(const std::string& accessToken, const std::string& deviceId,
                                                 int64_t pageStart, int64_t pageSize)
    : UserProjectPageRequest(getMyDonatedCharityProjectsPath, accessToken, deviceId, pageStart, pageSize) {}
