/*
 * Builds the follow-state query: fixed path, JSON body of project and session.
 */
#include "Common/Request/UserIsFollowingProjectRequest.h"

#include "Common/Request/ApiPaths.h"

UserIsFollowingProjectRequest::UserIsFollowingProjectRequest(const std::string& projectId,
                                                             const std::string& accessToken,
                                                             const std::string& deviceId) {
    setPath(isFollowingCharityProjectPath);
    // Sends the project id together with the session's credentials. The answer is read as
    // UserIsFollowingProjectResponse, whose "data" says whether the user follows.
    setPostParams({{"projectId", projectId}, {"accessToken", accessToken}, {"deviceId", deviceId}});
}
