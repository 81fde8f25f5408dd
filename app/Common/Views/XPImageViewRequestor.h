#pragma once
#include <memory>
#include <string>

#include "Foundation/NSObject.h"
#include "UIKit/CGGeometry.h"

class UIImage;

// What an XPImageView should show: one image address, the placeholder shown while it loads, a bound
// for scaling and two switches. Hand a fresh one to the view for every image.
class XPImageViewRequestor : public NSObject {
public:
    explicit XPImageViewRequestor(std::string urlString);
    static std::shared_ptr<XPImageViewRequestor> create(std::string urlString);
    ~XPImageViewRequestor() override;

    // Replaced by its escaped form when a download starts.
    std::string urlString;
    // Shown while loading and for an empty address; a one-point 0xEEEEEE image by default.
    std::shared_ptr<UIImage> defaultImage;
    // Bound handed to the cache load and to the scale-down; by default nothing is scaled.
    CGSize maxImageSize;
    // true: the cache is read on a background queue; false: on the calling thread.
    bool asyncLoadImage = true;
    // true: loaded images fade in; false: they replace the placeholder at once.
    bool showAnimation = true;

    // The address with every byte that may not stand in an address written as %XX (upper-case hex).
    // Valid %XX escapes already present stay as they are; a '%' that starts none becomes %25.
    // Empty when the text is not valid UTF-8.
    static std::string percentEscaped(const std::string& address);
};
