/*
 * Each platform entry point runs one shared login routine with its own builder. Once authorisation
 * succeeds, the builder turns the service's stored account for that platform into the result
 * dictionary.
 */
#include "Modules/Account/ThirdLoginUtility.h"

#include "SDK/ShareService.h"

void ThirdLoginUtility::qqLoginWithViewController(const std::shared_ptr<UIViewController>& viewController,
                                                  FinishCallBack finishCallBack) {
    login(
        qqPlatformName, viewController,
        [](const std::string& platformName) { return openAccountResult(platformName, "qq"); },
        std::move(finishCallBack));
}

void ThirdLoginUtility::wxLoginWithViewController(const std::shared_ptr<UIViewController>& viewController,
                                                  FinishCallBack finishCallBack) {
    login(
        wxPlatformName, viewController,
        [](const std::string& platformName) { return openAccountResult(platformName, "weixin"); },
        std::move(finishCallBack));
}

void ThirdLoginUtility::wbLoginWithViewController(const std::shared_ptr<UIViewController>& viewController,
                                                  const std::string& weiboAppKey, FinishCallBack finishCallBack) {
    login(
        wbPlatformName, viewController,
        [weiboAppKey](const std::string& platformName) {
            // A platform with no stored account yields an empty account, so each value falls back
            // to the empty string instead of failing.
            ShareAccount account = ShareService::accountForPlatform(platformName).value_or(ShareAccount{});
            return Result{{"user_id", safeString(account.usid)},
                          {"source", weiboAppKey},
                          {"token", safeString(account.accessToken)},
                          {"user_from", "weibo"}};
        },
        std::move(finishCallBack));
}

void ThirdLoginUtility::login(const std::string& platformName, const std::shared_ptr<UIViewController>& viewController,
                              ResultBuilder buildResult, FinishCallBack finishCallBack) {
    // The call-back holds this object through self, so it stays alive until the service answers,
    // even if the caller has dropped its pointer.
    auto self = shared_from_this();
    ShareService::loginWithPlatform(
        platformName, viewController,
        [self, platformName, buildResult = std::move(buildResult),
         finishCallBack = std::move(finishCallBack)](const ShareService::LoginResponse& response) {
            // With no call-back, the answer is simply dropped and the builder never runs.
            if (!finishCallBack) return;
            if (response.responseCode != ShareService::kResponseSuccess) {
                finishCallBack(false, std::nullopt);
                return;
            }
            // The account is read only now, after success, so the dictionary reflects what the
            // service stored for this authorisation.
            finishCallBack(true, buildResult(platformName));
        });
}

ThirdLoginUtility::Result ThirdLoginUtility::openAccountResult(const std::string& platformName,
                                                               const std::string& userFrom) {
    ShareAccount account = ShareService::accountForPlatform(platformName).value_or(ShareAccount{});
    // QQ and WeChat share this shape and differ only in platformName and the user_from value.
    return Result{{"open_id", safeString(account.usid)},
                  {"nick_name", safeString(account.userName)},
                  {"user_face", safeString(account.iconURL)},
                  {"token", safeString(account.accessToken)},
                  {"user_from", userFrom}};
}
