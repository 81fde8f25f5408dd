#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSObject.h"
#include "SDK/ShareSheetDelegate.h"

class UIImage;
class UIViewController;

// The one way the app shares content: shows the share service's sheet of platform icons and, when the
// person picks a platform, fills the service's share data for that platform from what it was given.
class ShareManager : public NSObject, public ShareSheetDelegate {
public:
    // Image bodies larger than this are not decoded.
    static constexpr size_t kMaximumImageBytes = 8 * 1024 * 1024;

    static std::shared_ptr<ShareManager> defaultManager();
    ShareManager() = default;

    // The platforms of the sheet, in the order it shows them.
    static const std::vector<std::string>& sharePlatforms();

    // Keeps the content (replacing the previous one) and presents the sheet over the controller, with
    // the title as the share text.
    virtual void presentShareViewInViewController(const std::shared_ptr<UIViewController>& viewController,
                                                  const std::string& title, const std::string& text,
                                                  const std::shared_ptr<UIImage>& image, const std::string& url);
    // Fetches the picture at an http(s) address into the image cache, so that it is at hand when the
    // person shares; failures are dropped silently.
    virtual void startDownloadShareImage(const std::string& address);

    bool isDirectShareInIconActionSheet() override { return false; }
    void didSelectSocialPlatform(const std::string& platformName,
                                 const std::shared_ptr<ShareData>& socialData) override;

    // The content of the latest present; nothing before the first.
    std::optional<std::string> shareTitle;
    std::optional<std::string> shareText;
    std::shared_ptr<UIImage> shareImage;
    std::optional<std::string> shareURL;

private:
    void fillWeChatShare(const std::shared_ptr<ShareData>& socialData, bool timeline) const;
    void fillQQShare() const;
    void fillQzoneShare() const;
    void fillTextLinkShare() const;
};
