/*
 * Builds the POST that removes follows, sending the ids as a JSON array of strings.
 */
#include "Common/Request/RemoveMyFollowedProjectRequest.h"

#include "Common/Request/ApiPaths.h"

RemoveMyFollowedProjectRequest::RemoveMyFollowedProjectRequest(const std::string& accessToken,
                                                               const std::string& deviceId,
                                                               const std::vector<std::string>& idList) {
    setPath(removeMyFollowedCharityProjectsPath);
    // Starting from an explicit array sends an empty id list as [] rather than null.
    JSON ids = JSON::array();
    for (const auto& id : idList) ids.push_back(id);
    setPostParams({{"accessToken", accessToken}, {"deviceId", deviceId}, {"idList", std::move(ids)}});
}
