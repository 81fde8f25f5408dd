/*
 * Builds profile update POSTs to one path. The public constructor sends the password and the name
 * together, and a private constructor sends a single key and value; the three factories use the
 * private one.
 */
#include "Common/Request/UpdateMyInfoRequest.h"

#include "Common/Request/ApiPaths.h"

UpdateMyInfoRequest::UpdateMyInfoRequest(const std::string& accessToken, const std::string& deviceId,
                                         const std::string& password, const std::string& name) {
    setPath(updateMyInfoPath);
    // Both values go in one request, unlike the factories, which each change a single field.
    setPostParams({{"accessToken", accessToken}, {"deviceId", deviceId}, {"password", password}, {"name", name}});
}

UpdateMyInfoRequest::UpdateMyInfoRequest(const std::string& accessToken, const std::string& deviceId,
                                         const Field& field) {
    setPath(updateMyInfoPath);
    // field.key becomes the JSON key, so this form sends exactly one profile field beside the
    // token and device id.
    setPostParams({{"accessToken", accessToken}, {"deviceId", deviceId}, {field.key, field.value}});
}

std::shared_ptr<UpdateMyInfoRequest> UpdateMyInfoRequest::withName(const std::string& accessToken,
                                                                   const std::string& deviceId,
                                                                   const std::string& name) {
    // The factories call new because std::make_shared cannot reach the private constructor.
    return std::shared_ptr<UpdateMyInfoRequest>(new UpdateMyInfoRequest(accessToken, deviceId, Field{"name", name}));
}

std::shared_ptr<UpdateMyInfoRequest> UpdateMyInfoRequest::withGender(const std::string& accessToken,
                                                                     const std::string& deviceId,
                                                                     const std::string& gender) {
    return std::shared_ptr<UpdateMyInfoRequest>(
        new UpdateMyInfoRequest(accessToken, deviceId, Field{"gender", gender}));
}

std::shared_ptr<UpdateMyInfoRequest> UpdateMyInfoRequest::withBrithday(const std::string& accessToken,
                                                                       const std::string& deviceId,
                                                                       const std::string& brithday) {
    return std::shared_ptr<UpdateMyInfoRequest>(
        new UpdateMyInfoRequest(accessToken, deviceId, Field{"birthday", brithday}));
}
