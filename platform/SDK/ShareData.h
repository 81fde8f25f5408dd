#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSObject.h"
#include "SDK/ShareExtConfig.h"

class UIImage;

// A linked resource of a share: its type (0 a web page) and address.
struct ShareURLResource {
    int resourceType = 0;
    std::string url;
    bool operator==(const ShareURLResource&) const = default;
};

// The content the share service sends to the chosen platform.
class ShareData : public NSObject {
public:
    std::string shareText;
    std::shared_ptr<UIImage> shareImage;
    std::string title;
    std::optional<ShareURLResource> urlResource;
    std::shared_ptr<ShareExtConfig> extConfig = std::make_shared<ShareExtConfig>();

    void setURLResource(int resourceType, const std::string& url) { urlResource = ShareURLResource{resourceType, url}; }
};
