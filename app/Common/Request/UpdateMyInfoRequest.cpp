#include "Common/Request/UpdateMyInfoRequest.h"

#include "Common/Request/ApiPaths.h"

UpdateMyInfoRequest::UpdateMyInfoRequest(const std::string& accessToken, const std::string& deviceId,
                                         const std::string& password, const std::string& name) {
    setPath(updateMyInfoPath);
    setPostParams({{"accessToken", accessToken}, {"deviceId", deviceId}, {"password", password}, {"name", name}});
}
