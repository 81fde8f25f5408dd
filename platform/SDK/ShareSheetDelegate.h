#pragma once
#include <memory>
#include <string>

class ShareData;

// Receiver of the share sheet's report; both operations are optional.
class ShareSheetDelegate {
public:
    virtual ~ShareSheetDelegate() = default;

    // Whether a platform picked in the sheet is shared at once, without an editing step.
    virtual bool isDirectShareInIconActionSheet() { return false; }
    // The platform the person picked, with the share data that will be sent; the delegate may fill it.
    virtual void didSelectSocialPlatform(const std::string& platformName,
                                         const std::shared_ptr<ShareData>& socialData) {}
};
