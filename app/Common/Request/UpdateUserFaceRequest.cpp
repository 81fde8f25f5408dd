/*
 * Builds the avatar upload as a hand-made multipart/form-data POST. The helpers in the anonymous
 * namespace each write one piece of the form, and multipartBody joins them in a fixed order: the
 * accessToken part, the deviceId part, the file header, the raw JPEG bytes, then the closing
 * delimiter. newRequest encodes the image, reads the token and device id at that moment, and
 * builds the body. It then sets the method, the boundary header and the length before attaching
 * the body. A body that cannot be built ends the request before any header is set.
 */
#include "Common/Request/UpdateUserFaceRequest.h"

#include <cstdio>

#include "Common/CommonParamManager.h"
#include "Common/Logging.h"
#include "Common/Request/ApiPaths.h"
#include "Common/UserManager.h"
#include "Foundation/NSURL.h"
#include "UIKit/UIImage.h"

namespace {

// Every multipart line ends with CR LF, including the blank line that separates a part's headers
// from its value.
const std::string kLineBreak = "\r\n";

bool holdsLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// For example, textPart("deviceId", "d1") gives "--AaB03x", CR LF, the Content-Disposition line
// naming "deviceId", CR LF, a blank line, "d1" and CR LF.
std::string textPart(const std::string& name, const std::string& value) {
    return "--" + UpdateUserFaceRequest::kBoundary + kLineBreak + "Content-Disposition: form-data; name=\"" + name +
           "\"" + kLineBreak + kLineBreak + value + kLineBreak;
}

// The JPEG bytes follow this header directly, so it must end with the blank line that closes the
// part's headers.
std::string filePartHeader() {
    return "--" + UpdateUserFaceRequest::kBoundary + kLineBreak +
           "Content-Disposition: form-data; name=\"file\"; filename=\"1.jpg\"" + kLineBreak +
           "Content-Type: image/jpeg" + kLineBreak + "Content-Transfer-Encoding: binary" + kLineBreak + kLineBreak;
}

// Closes the file part and ends the form with the boundary followed by "--".
std::string closingDelimiter() {
    return kLineBreak + kLineBreak + "--" + UpdateUserFaceRequest::kBoundary + "--" + kLineBreak;
}

// Prints with "%f" and six decimals, so 2048 bytes gives "2.000000".
std::string kilobytes(size_t bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(bytes) / 1024.0);
    return text;
}

}  // namespace

UpdateUserFaceRequest::UpdateUserFaceRequest(std::shared_ptr<UIImage> image) : image_(std::move(image)) {
    setPath(updateMyPicturePath);
}

std::optional<std::string> UpdateUserFaceRequest::multipartBody(const std::string& accessToken,
                                                                const std::string& deviceId,
                                                                const std::string& jpegData) {
    // Only the two text values are checked for line breaks, because binary JPEG data may contain
    // those bytes. The delimiter test below is the only check that applies to the image data.
    if (holdsLineBreak(accessToken) || holdsLineBreak(deviceId)) return std::nullopt;
    const std::string delimiter = "--" + kBoundary;
    // Any value containing "--AaB03x" would start a new part early, so the whole body is refused.
    for (const std::string* part : {&accessToken, &deviceId, &jpegData}) {
        if (part->find(delimiter) != std::string::npos) return std::nullopt;
    }
    return textPart("accessToken", accessToken) + textPart("deviceId", deviceId) + filePartHeader() + jpegData +
           closingDelimiter();
}

std::shared_ptr<NSMutableURLRequest> UpdateUserFaceRequest::newRequest(const std::string& path, const QueryParams&,
                                                                       const JSON&) {
    // The query and JSON parameters are ignored, because everything this request sends goes in the
    // multipart body.
    auto url = NSURL::URLWithString(apiBaseURLString() + path);
    if (!url) return nullptr;
    auto request = NSMutableURLRequest::requestWithURL(url, NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    // A compression quality of 1.0 asks for the least JPEG compression, which gives the largest
    // data.
    auto jpegData = UIImageJPEGRepresentation(image_, 1.0);
    if (!jpegData) {
        // A request without the picture would be reported as an upload.
        failBuilding(requestError());
        return nullptr;
    }
    auto body = multipartBody(UserManager::defaultManager()->accessToken(),
                              CommonParamManager::defaultManager()->deviceId(), *jpegData);
    if (!body) return nullptr;
    request->setHTTPMethod("POST");
    request->setValueForHTTPHeaderField("multipart/form-data; boundary=" + kBoundary, "Content-Type");
    // The length counts the whole body in bytes: boundaries, part headers and image.
    request->setValueForHTTPHeaderField(std::to_string(body->size()), "Content-Length");
    XPLog("上传数据大小：" + kilobytes(body->size()) + " kb");
    XPLog("图片像素：" + std::to_string(image_->size().width) + " x " + std::to_string(image_->size().height));
    request->setHTTPBody(std::move(*body));
    request->setCachePolicy(NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    request->setTimeoutInterval(kTimeoutInterval);
    return request;
}
