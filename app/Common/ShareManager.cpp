/*
 * Shares a project through a share-sheet SDK: the sheet is shown with a title and image, and the
 * chosen platform calls back here to fill in its data. presentShareViewInViewController stores the
 * title, text, image and URL in the shared manager. It registers the manager as the sheet's
 * callback object. didSelectSocialPlatform then reads those stored values to fill WeChat, QQ,
 * Qzone, or text-and-link data. Each present call overwrites the stored values of the one before.
 * startDownloadShareImage only loads an image into the image cache and returns nothing to its
 * caller.
 */
#include "Common/ShareManager.h"

#include "Common/AppConst.h"
#include "Common/ImageCache.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLSession.h"
#include "Foundation/TransportPolicy.h"
#include "SDK/ShareData.h"
#include "SDK/ShareService.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageDecodeQueue.h"

namespace {

// The message type of a WeChat share that links to a web page.
constexpr int kWeChatWebPageMessage = 4;
constexpr int kQQTextImageMessage = 0;
constexpr int kWebPageResource = 0;

}  // namespace

std::shared_ptr<ShareManager> ShareManager::defaultManager() {
    // Held by a shared_ptr so weak_from_this can hand the SDK a pointer to this manager.
    static const std::shared_ptr<ShareManager> shared = std::make_shared<ShareManager>();
    return shared;
}

const std::vector<std::string>& ShareManager::sharePlatforms() {
    // These names are the ones didSelectSocialPlatform matches. "email" has no branch there.
    static const std::vector<std::string> platforms{"sina", "wxsession", "wxtimeline", "qq", "qzone", "email", "sms"};
    return platforms;
}

void ShareManager::presentShareViewInViewController(const std::shared_ptr<UIViewController>& viewController,
                                                    const std::string& title, const std::string& text,
                                                    const std::shared_ptr<UIImage>& image, const std::string& url) {
    // The stored values are read later in the platform callback, which receives no share content
    // of its own.
    shareTitle = title;
    shareText = text;
    shareImage = image;
    shareURL = url;
    // The result is null if the manager is not owned by a shared_ptr.
    ShareService::presentShareSheet(viewController, AppConst::serviceAppKey(), title, image, sharePlatforms(),
                                    std::dynamic_pointer_cast<ShareManager>(weak_from_this().lock()));
}

void ShareManager::didSelectSocialPlatform(const std::string& platformName,
                                           const std::shared_ptr<ShareData>& socialData) {
    // Unknown platform names fall through and leave the share data unchanged.
    if (platformName == "wxsession")
        fillWeChatShare(socialData, false);
    else if (platformName == "wxtimeline")
        fillWeChatShare(socialData, true);
    else if (platformName == "qq")
        fillQQShare();
    else if (platformName == "qzone")
        fillQzoneShare();
    else if (platformName == "sina" || platformName == "sms")
        fillTextLinkShare();
    // E-mail keeps what the sheet was given: the title as text, and the image.
}

void ShareManager::fillWeChatShare(const std::shared_ptr<ShareData>& socialData, bool timeline) const {
    // A null socialData is ignored. The QQ, Qzone and text paths do not use this argument; they
    // fetch the SDK's current data instead.
    if (!socialData) return;
    auto config = std::make_shared<ShareExtConfig>();
    auto message = std::make_shared<ShareWXData>();
    message->title = shareTitle.value_or("");
    message->wxMessageType = kWeChatWebPageMessage;
    message->url = shareURL.value_or("");
    // One message is built and placed in either the timeline slot or the session slot, never in
    // both.
    if (timeline)
        config->wechatTimelineData = message;
    else
        config->wechatSessionData = message;
    // The outer data also gets the title, text and image alongside the WeChat-specific message.
    socialData->title = shareTitle.value_or("");
    socialData->shareText = shareText.value_or("");
    socialData->shareImage = shareImage;
    socialData->extConfig = config;
}

void ShareManager::fillQQShare() const {
    auto data = ShareService::socialData();
    if (!data) return;
    data->shareText = shareText.value_or("");
    // Missing config objects are created, while existing ones are updated in place so their other
    // fields are kept.
    if (!data->extConfig) data->extConfig = std::make_shared<ShareExtConfig>();
    auto& qq = data->extConfig->qqData;
    if (!qq) qq = std::make_shared<ShareQQData>();
    qq->qqMessageType = kQQTextImageMessage;
    qq->url = shareURL.value_or("");
    qq->title = shareTitle.value_or("");
}

void ShareManager::fillQzoneShare() const {
    auto data = ShareService::socialData();
    if (!data) return;
    data->shareText = shareText.value_or("");
    if (!data->extConfig) data->extConfig = std::make_shared<ShareExtConfig>();
    auto& qzone = data->extConfig->qzoneData;
    if (!qzone) qzone = std::make_shared<ShareQzoneData>();
    qzone->url = shareURL.value_or("");
    qzone->title = shareTitle.value_or("");
}

void ShareManager::fillTextLinkShare() const {
    auto data = ShareService::socialData();
    if (!data) return;
    // An unset URL becomes the empty string, both for the link resource and for the text.
    const std::string url = shareURL.value_or("");
    data->setURLResource(kWebPageResource, url);
    // The text is the title, a line break, the description, a fixed download prompt and then the
    // URL.
    data->shareText = shareTitle.value_or("") + "\n" + shareText.value_or("") + " 点击下载: " + url;
    data->shareImage = shareImage;
}

void ShareManager::startDownloadShareImage(const std::string& address) {
    // An empty address, an address that does not parse, or one the transport policy refuses starts
    // no download.
    if (address.empty()) return;
    auto url = NSURL::URLWithString(address);
    if (!url || !TransportPolicy::allows(url.get())) return;
    auto task = NSURLSession::sharedSession()->dataTaskWithURL(
        url, [address](std::optional<std::string> data, std::shared_ptr<NSURLResponse>, std::optional<NSError> error) {
            // The response is dropped on any error, on missing or empty data, or when it exceeds
            // kMaximumImageBytes.
            if (error || !data || data->empty() || data->size() > kMaximumImageBytes) return;
            // The address is captured by value at each step, so it outlives the call as the cache
            // key.
            UIImageDecodeQueue::decode(std::move(*data), [address](std::shared_ptr<UIImage> image) {
                if (image) ImageCache::save(image, address);
            });
        });
    task->resume();
}
