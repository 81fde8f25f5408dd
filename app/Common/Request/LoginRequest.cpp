/*
 * Builds the password login POST: the phone and password, plus the device's identity, which
 * addDeviceParams reads from the shared CommonParamManager.
 */
#include "Common/Request/LoginRequest.h"

#include "Common/CommonParamManager.h"
#include "Common/Request/ApiPaths.h"

void addDeviceParams(JSON& body) {
    auto device = CommonParamManager::defaultManager();
    // Each assignment overwrites a key of the same name already in the body.
    body["deviceId"] = device->deviceId();
    body["phoneModel"] = device->phoneModel();
    body["phonePlatform"] = device->phonePlatform();
    body["phonePlatformVersion"] = device->phonePlatformVersion();
}

LoginRequest::LoginRequest(const std::string& phone, const std::string& password) {
    setPath(passwordLoginPath);
    JSON body = {{"phone", phone}, {"password", password}};
    addDeviceParams(body);
    // Set only after the device fields are added, so they travel in the same body.
    setPostParams(std::move(body));
}
