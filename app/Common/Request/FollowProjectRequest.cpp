/*
 * Builds the follow call: setting a non-empty JSON body makes it a POST carrying the project id,
 * the access token and the device id.
 */
#include "Common/Request/FollowProjectRequest.h"

#include "Common/Request/ApiPaths.h"

FollowProjectRequest::FollowProjectRequest(const std::string& projectId, const std::string& accessToken,
                                           const std::string& deviceId) {
    setPath(followCharityProjectPath);
    setPostParams({{"projectId", projectId}, {"accessToken", accessToken}, {"deviceId", deviceId}});
}
