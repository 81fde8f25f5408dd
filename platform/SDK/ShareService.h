#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/SDKCall.h"
#include "SDK/ShareAccount.h"
#include "SDK/ShareData.h"

class NSURL;
class UIImage;
class UIViewController;
class ShareSheetDelegate;

// Stand-in of the social share-and-login service (QQ and Qzone, WeChat, Sina Weibo, e-mail, SMS).
//
// Configuration: the service's app key and the WeChat, QQ and Sina settings, given once at launch.
// Incoming URLs: handleOpenURL answers true for the URL schemes of the configured platforms
// (the WeChat identifier, "tencent<qq id>", "QQ<qq id as 8 hex digits>", "sina.<app key>").
// Login: loginWithPlatform("qq" | "wxsession" | "sina", ...) completes on the main queue with response code
// 200 and stores the account (accountForPlatform), or with another code. What a login returns is set by
// setLoginResult; by default every platform authorises a demo account.
// Share sheet: presentShareSheet shows the sheet of platform icons along the bottom of the screen (in the
// alert window, over the dimmed screen) and waits for the person: a tap on a platform (selectPlatform)
// closes it and reports the choice to the delegate with the shared share data, and what would then be
// sent is recorded (sharedContents); "取消" (dismissShareSheet) closes it and shares nothing.
class ShareService {
public:
    ShareService() = delete;

    static constexpr const char* kSDKName = "ShareService";
    static constexpr int kResponseSuccess = 200;
    static constexpr int kResponseFailed = 500;
    static constexpr int kResponseCancelled = 5010;

    struct LoginResponse {
        int responseCode = kResponseSuccess;
        std::string platformName;
    };
    using LoginCompletion = std::function<void(const LoginResponse&)>;

    // What a login on a platform gives: the response code and, on 200, the authorised account.
    struct LoginResult {
        int responseCode = kResponseSuccess;
        ShareAccount account;
    };

    struct SheetPresentation {
        bool hasPresentingController = false;
        std::string appKey;
        std::string shareText;
        std::shared_ptr<UIImage> shareImage;
        std::vector<std::string> platforms;
    };

    // The per-platform part of what was shared (WeChat chat and Moments, QQ, Qzone only).
    struct PlatformContent {
        std::string title;
        std::string url;
        int messageType = 0;
        bool operator==(const PlatformContent&) const = default;
    };

    // What would have been sent to the chosen platform.
    struct SharedContent {
        std::string platformName;
        bool directShare = false;
        std::string shareText;
        std::shared_ptr<UIImage> shareImage;
        std::string title;
        std::optional<ShareURLResource> urlResource;
        std::optional<PlatformContent> platformContent;
    };

    // --- Configuration -----------------------------------------------------------------------------
    static void setAppKey(const std::string& appKey);
    static void setWXAppId(const std::string& appId, const std::string& appSecret, const std::string& url);
    static void setQQWithAppId(const std::string& appId, const std::string& appKey, const std::string& url);
    static void setSinaSSO(const std::string& redirectURL);

    // True for a URL of a configured platform's scheme, false for anything else.
    static bool handleOpenURL(const std::shared_ptr<NSURL>& url);

    // --- Login -------------------------------------------------------------------------------------
    static void loginWithPlatform(const std::string& platformName,
                                  const std::shared_ptr<UIViewController>& presentingController,
                                  LoginCompletion completion);
    // The account authorised by the latest successful login on the platform.
    static std::optional<ShareAccount> accountForPlatform(const std::string& platformName);

    // --- Share sheet -------------------------------------------------------------------------------
    // The delegate is held weakly. A sheet already shown is replaced. Main thread only.
    static void presentShareSheet(const std::shared_ptr<UIViewController>& presentingController,
                                  const std::string& appKey, const std::string& shareText,
                                  const std::shared_ptr<UIImage>& shareImage, const std::vector<std::string>& platforms,
                                  const std::shared_ptr<ShareSheetDelegate>& delegate);
    // The service's one share-data object; reset to the sheet's text and image when a sheet is shown.
    static std::shared_ptr<ShareData> socialData();

    // --- Controls and records of the stand-in ------------------------------------------------------
    static std::string appKey();
    static std::string wxAppId();
    static std::string wxURL();
    static std::string qqAppId();
    static std::string qqURL();
    static std::string sinaRedirectURL();

    static void setLoginResult(const std::string& platformName, LoginResult result);
    // The token the service hands out with the account `usid`, which the platform checks: HMAC-SHA256
    // over the identifier under the key the service shares with the platform (CARIVO_SHARE_TOKEN_KEY,
    // with a demo default), as "tp1." and hex digits.
    static std::string issueToken(const std::string& usid);
    // A person's tap on a platform of the open sheet; false when no sheet is open or it does not offer it.
    static bool selectPlatform(const std::string& platformName);
    static void dismissShareSheet();
    static bool isShareSheetShown();

    static std::vector<SheetPresentation> presentedSheets();
    static std::vector<SharedContent> sharedContents();
    static std::vector<SDKCall> recordedCalls();
    static void resetForTesting();
};
