/*
 * Stands in for a share-and-login service, keeping all state in one mutex-guarded ShareState and
 * recording each public operation in the shared journal. Setters store configuration;
 * handleOpenURL compares the URL's scheme, ignoring case, with schemes built from that
 * configuration. A login takes a scripted or demo result, stores the account on success and
 * completes later on the main queue. presentShareSheet replaces the share data, records the
 * presentation and opens the sheet view; selectPlatform or dismissShareSheet then closes it. The
 * sheet view itself lives in a separate main-thread static outside the mutex.
 */
#include "SDK/ShareService.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "Foundation/Dispatch.h"
#include "Foundation/NSDigest.h"
#include "Foundation/NSURL.h"
#include "Foundation/StringHelpers.h"
#include "SDK/SDKCallRecorder.h"
#include "SDK/ShareSheetDelegate.h"
#include "SDK/ShareSheetView.h"
#include "UIKit/UIAlertWindow.h"
#include "UIKit/UIApplication.h"

namespace {

// Only these names can log in; any other platform completes with kResponseFailed and stores no
// account.
const std::vector<std::string> kLoginPlatforms = {"qq", "wxsession", "sina"};

// Present only while a sheet is open; selectPlatform accepts only names listed here.
struct OpenSheet {
    std::vector<std::string> platforms;
    std::weak_ptr<ShareSheetDelegate> delegate;
};

struct ShareState {
    std::mutex mutex;
    std::string appKey;
    std::string wxAppId;
    std::string wxURL;
    std::string qqAppId;
    std::string qqURL;
    bool sinaConfigured = false;
    std::string sinaRedirectURL;

    std::map<std::string, ShareService::LoginResult> loginResults;
    std::map<std::string, ShareAccount> accounts;

    std::optional<OpenSheet> openSheet;
    std::shared_ptr<ShareData> socialData = std::make_shared<ShareData>();
    std::vector<ShareService::SheetPresentation> presentations;
    std::vector<ShareService::SharedContent> shared;
};

ShareState& shareState() {
    static ShareState instance;
    return instance;
}

// At most ten ASCII digits keeps std::stoull within range, so it cannot throw; the unsigned char
// parameter keeps std::isdigit defined for bytes above 127.
bool isDecimal(const std::string& text) {
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// QQ also opens apps with "QQ" followed by its numeric app id as eight upper-case hex digits.
std::string qqHexScheme(const std::string& qqAppId) {
    // Example: "100" gives "QQ00000064"; %08llX pads to at least eight digits, and the buffer fits
    // "QQ", sixteen hex digits and the terminator.
    if (!isDecimal(qqAppId)) return "";
    char hex[24];
    std::snprintf(hex, sizeof hex, "QQ%08llX", std::stoull(qqAppId));
    return hex;
}

// An unconfigured service yields no schemes, and Sina needs both setSinaSSO and a non-empty app
// key.
std::vector<std::string> configuredSchemes(const ShareState& share) {
    std::vector<std::string> schemes;
    if (!share.wxAppId.empty()) schemes.push_back(share.wxAppId);
    if (!share.qqAppId.empty()) {
        schemes.push_back("tencent" + share.qqAppId);
        if (auto hex = qqHexScheme(share.qqAppId); !hex.empty()) schemes.push_back(hex);
    }
    if (share.sinaConfigured && !share.appKey.empty()) schemes.push_back("sina." + share.appKey);
    return schemes;
}

// For "qq" this gives usid "demo-qq-usid", an empty icon URL, a token from issueToken and code
// 200.
ShareService::LoginResult demoLoginResult(const std::string& platformName) {
    const std::string usid = "demo-" + platformName + "-usid";
    ShareAccount account{usid, "爱心用户", "", ShareService::issueToken(usid)};
    return {ShareService::kResponseSuccess, account};
}

// Example: {"qq", "sina"} gives "qq,sina"; an empty list gives "".
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
    return out;
}

// Only the four platform names have content; any other name, or a missing config or platform
// object, gives nullopt. Qzone's message type is always 0.
std::optional<ShareService::PlatformContent> platformContentOf(const std::string& platformName, const ShareData& data) {
    const auto& ext = data.extConfig;
    if (!ext) return std::nullopt;
    if (platformName == "wxsession" && ext->wechatSessionData)
        return ShareService::PlatformContent{ext->wechatSessionData->title, ext->wechatSessionData->url,
                                             ext->wechatSessionData->wxMessageType};
    if (platformName == "wxtimeline" && ext->wechatTimelineData)
        return ShareService::PlatformContent{ext->wechatTimelineData->title, ext->wechatTimelineData->url,
                                             ext->wechatTimelineData->wxMessageType};
    if (platformName == "qq" && ext->qqData)
        return ShareService::PlatformContent{ext->qqData->title, ext->qqData->url, ext->qqData->qqMessageType};
    if (platformName == "qzone" && ext->qzoneData)
        return ShareService::PlatformContent{ext->qzoneData->title, ext->qzoneData->url, 0};
    return std::nullopt;
}

// The sheet on the screen (main thread only).
std::shared_ptr<ShareSheetView>& shownSheetView() {
    // Not guarded by the ShareState mutex, so only the main thread may touch it; the first use
    // registers a dismissal at application end.
    static std::shared_ptr<ShareSheetView> view;
    [[maybe_unused]] static const bool releasedAtEnd =
        UIApplication::addEndingRelease(&ShareService::dismissShareSheet);
    return view;
}

void closeSheetView() {
    // The static is emptied before dismissing, so any call reached during the dismissal sees no
    // shown sheet.
    auto view = std::move(shownSheetView());
    shownSheetView().reset();
    if (view) UIAlertWindow::dismiss(*view);
}

void showSheetView(const std::vector<std::string>& platforms) {
    // Closing first keeps at most one sheet on screen; the view's tap and cancel callbacks go back
    // through selectPlatform and dismissShareSheet so the sheet state is updated too.
    closeSheetView();
    auto view = std::make_shared<ShareSheetView>(
        platforms, [](const std::string& platform) { ShareService::selectPlatform(platform); },
        [] { ShareService::dismissShareSheet(); });
    shownSheetView() = view;
    UIAlertWindow::present(view, UIAlertPlacement::Bottom);
}

}  // namespace

void ShareService::setAppKey(const std::string& appKey) {
    // Each setter records the call before taking the state lock; the journal has its own mutex.
    SDKCallRecorder::record(kSDKName, "setAppKey", {appKey});
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    share.appKey = appKey;
}

void ShareService::setWXAppId(const std::string& appId, const std::string& appSecret, const std::string& url) {
    // The app secret appears in the journal but is not stored.
    SDKCallRecorder::record(kSDKName, "setWXAppId", {appId, appSecret, url});
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    share.wxAppId = appId;
    share.wxURL = url;
}

void ShareService::setQQWithAppId(const std::string& appId, const std::string& appKey, const std::string& url) {
    SDKCallRecorder::record(kSDKName, "setQQWithAppId", {appId, appKey, url});
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    share.qqAppId = appId;
    share.qqURL = url;
}

void ShareService::setSinaSSO(const std::string& redirectURL) {
    SDKCallRecorder::record(kSDKName, "setSinaSSO", {redirectURL});
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    // Configured even with an empty redirect URL.
    share.sinaConfigured = true;
    share.sinaRedirectURL = redirectURL;
}

bool ShareService::handleOpenURL(const std::shared_ptr<NSURL>& url) {
    SDKCallRecorder::record(kSDKName, "handleOpenURL", {url ? url->absoluteString() : "nil"});
    if (!url) return false;
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    // Comparison ignores case: a URL with scheme "WX123" matches a configured WeChat id "wx123".
    const std::string scheme = asciiLowercase(url->scheme());
    for (const auto& known : configuredSchemes(share)) {
        if (asciiLowercase(known) == scheme) return true;
    }
    return false;
}

void ShareService::loginWithPlatform(const std::string& platformName,
                                     const std::shared_ptr<UIViewController>& presentingController,
                                     LoginCompletion completion) {
    SDKCallRecorder::record(kSDKName, "loginWithPlatform", {platformName});
    // The response stays failed unless the platform is one of the login platforms.
    LoginResponse response{kResponseFailed, platformName};
    if (std::find(kLoginPlatforms.begin(), kLoginPlatforms.end(), platformName) != kLoginPlatforms.end()) {
        ShareState& share = shareState();
        std::lock_guard lock(share.mutex);
        auto scripted = share.loginResults.find(platformName);
        // A scripted result wins over the demo one; a failed result leaves any earlier account in
        // place.
        LoginResult result = scripted != share.loginResults.end() ? scripted->second : demoLoginResult(platformName);
        response.responseCode = result.responseCode;
        if (result.responseCode == kResponseSuccess) share.accounts[platformName] = result.account;
    }
    // Without a completion the account is still stored. With one, the completion never runs inside
    // this call, even on the main thread, and it gets a copy of the response.
    if (!completion) return;
    dispatch_async(dispatch_get_main_queue(), [completion = std::move(completion), response] { completion(response); });
}

std::optional<ShareAccount> ShareService::accountForPlatform(const std::string& platformName) {
    SDKCallRecorder::record(kSDKName, "accountForPlatform", {platformName});
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    auto found = share.accounts.find(platformName);
    if (found == share.accounts.end()) return std::nullopt;
    return found->second;
}

void ShareService::presentShareSheet(const std::shared_ptr<UIViewController>& presentingController,
                                     const std::string& appKey, const std::string& shareText,
                                     const std::shared_ptr<UIImage>& shareImage,
                                     const std::vector<std::string>& platforms,
                                     const std::shared_ptr<ShareSheetDelegate>& delegate) {
    // The controller and image are recorded only as "controller", "image" or "nil".
    SDKCallRecorder::record(kSDKName, "presentShareSheet",
                            {presentingController ? "controller" : "nil", appKey, shareText,
                             shareImage ? "image" : "nil", joined(platforms)});
    {
        ShareState& share = shareState();
        std::lock_guard lock(share.mutex);
        // A fresh ShareData replaces the previous one, so edits made to an older socialData do not
        // carry over; anyone holding the old pointer keeps the old object.
        auto data = std::make_shared<ShareData>();
        data->shareText = shareText;
        data->shareImage = shareImage;
        share.socialData = data;
        share.presentations.push_back({presentingController != nullptr, appKey, shareText, shareImage, platforms});
        share.openSheet = OpenSheet{platforms, delegate};
    }
    // The view is shown after the lock is released.
    showSheetView(platforms);
}

std::shared_ptr<ShareData> ShareService::socialData() {
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    return share.socialData;
}

bool ShareService::selectPlatform(const std::string& platformName) {
    std::shared_ptr<ShareSheetDelegate> delegate;
    std::shared_ptr<ShareData> data;
    {
        ShareState& share = shareState();
        std::lock_guard lock(share.mutex);
        // Returns false with nothing changed when no sheet is open or the name is not offered;
        // otherwise the delegate and data are snapshotted and the sheet state is closed in one
        // locked step.
        if (!share.openSheet) return false;
        const auto& offered = share.openSheet->platforms;
        if (std::find(offered.begin(), offered.end(), platformName) == offered.end()) return false;
        delegate = share.openSheet->delegate.lock();
        data = share.socialData;
        share.openSheet.reset();
    }
    // The view is closed and the delegate called with the lock released, so the delegate can call
    // back into the service without deadlocking on the non-recursive mutex.
    closeSheetView();
    bool direct = false;
    if (delegate) {
        // Asked before didSelectSocialPlatform; with no delegate left, directShare is false.
        direct = delegate->isDirectShareInIconActionSheet();
        delegate->didSelectSocialPlatform(platformName, data);
    }
    // Built after the delegate's callback, so what the delegate set on the data (title, URL
    // resource, platform settings) is what gets recorded.
    SharedContent content{platformName,
                          direct,
                          data->shareText,
                          data->shareImage,
                          data->title,
                          data->urlResource,
                          platformContentOf(platformName, *data)};
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    share.shared.push_back(std::move(content));
    return true;
}

void ShareService::dismissShareSheet() {
    {
        ShareState& share = shareState();
        std::lock_guard lock(share.mutex);
        share.openSheet.reset();
    }
    closeSheetView();
}

// Reflects the sheet state, not whether a view is on screen.
bool ShareService::isShareSheetShown() {
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    return share.openSheet.has_value();
}

// Each getter returns a copy taken under the lock.
std::string ShareService::appKey() {
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    return share.appKey;
}

std::string ShareService::wxAppId() {
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    return share.wxAppId;
}

std::string ShareService::wxURL() {
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    return share.wxURL;
}

std::string ShareService::qqAppId() {
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    return share.qqAppId;
}

std::string ShareService::qqURL() {
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    return share.qqURL;
}

std::string ShareService::sinaRedirectURL() {
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    return share.sinaRedirectURL;
}

void ShareService::setLoginResult(const std::string& platformName, LoginResult result) {
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    // Replaces any earlier result for the platform; it stays in force until resetForTesting.
    share.loginResults[platformName] = std::move(result);
}

std::vector<ShareService::SheetPresentation> ShareService::presentedSheets() {
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    return share.presentations;
}

std::vector<ShareService::SharedContent> ShareService::sharedContents() {
    ShareState& share = shareState();
    std::lock_guard lock(share.mutex);
    return share.shared;
}

// Filters the shared journal, oldest first.
std::vector<SDKCall> ShareService::recordedCalls() { return SDKCallRecorder::callsOf(kSDKName); }

void ShareService::resetForTesting() {
    {
        ShareState& share = shareState();
        std::lock_guard lock(share.mutex);
        share.appKey.clear();
        share.wxAppId.clear();
        share.wxURL.clear();
        share.qqAppId.clear();
        share.qqURL.clear();
        share.sinaConfigured = false;
        share.sinaRedirectURL.clear();
        share.loginResults.clear();
        share.accounts.clear();
        share.openSheet.reset();
        share.socialData = std::make_shared<ShareData>();
        share.presentations.clear();
        share.shared.clear();
    }
    // The view is closed outside the lock, and only this service's journal entries are cleared.
    closeSheetView();
    SDKCallRecorder::clear(kSDKName);
}

std::string ShareService::issueToken(const std::string& usid) {
    const char* configured = std::getenv("CARIVO_SHARE_TOKEN_KEY");
    // A set, non-empty environment value overrides the built-in default; the result depends only
    // on key and usid, so the same account always gets the same token.
    const std::string key = configured && *configured ? configured : "carivo-share-login-demo";
    return "tp1." + hmacSHA256Hex(key, usid);
}
