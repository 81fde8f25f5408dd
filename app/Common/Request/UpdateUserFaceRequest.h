#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Common/Request/BaseRequest.h"

class UIImage;

// Uploads the user's new avatar to "app/updateMyPicture" as a multipart form with the parts
// "accessToken", "deviceId" and "file" ("1.jpg", image/jpeg). The body is built when the request is sent,
// with the session's token and the device id of that moment.
//
// Sending fails instead of going out when the picture gives no JPEG data ("request error"), or when the
// token or device id holds a line break or any part holds the delimiter ("url error"): either would
// change what the platform reads from the form.
class UpdateUserFaceRequest : public BaseRequest {
public:
    static inline const std::string kBoundary = "AaB03x";
    static constexpr double kTimeoutInterval = 60;

    explicit UpdateUserFaceRequest(std::shared_ptr<UIImage> image);

    // The multipart body of the three parts; nothing when a value would break the form.
    static std::optional<std::string> multipartBody(const std::string& accessToken, const std::string& deviceId,
                                                    const std::string& jpegData);

protected:
    std::shared_ptr<NSMutableURLRequest> newRequest(const std::string& path, const QueryParams& getParams,
                                                    const JSON& postParams) override;

private:
    std::shared_ptr<UIImage> image_;
};
