/*
 * Builds the password change POST, sending the current password beside the new one, with the
 * session's token and device id.
 */
#include "Common/Request/UpdatePasswordRequest.h"

#include "Common/Request/ApiPaths.h"

UpdatePasswordRequest::UpdatePasswordRequest(const std::string& accessToken, const std::string& deviceId,
                                             const std::string& oldPassword, const std::string& password) {
    setPath(updatePasswordPath);
    setPostParams(
        {{"accessToken", accessToken}, {"deviceId", deviceId}, {"oldPassword", oldPassword}, {"password", password}});
}
