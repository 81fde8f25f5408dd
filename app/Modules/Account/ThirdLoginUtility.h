#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSObject.h"

class UIViewController;

// Runs the authorisation of one QQ, WeChat or Weibo account through the share-and-login service and
// hands the account on as a dictionary of strings:
// - QQ / WeChat: "open_id", "nick_name", "user_face", "token" and "user_from" ("qq" / "weixin");
// - Weibo: "user_id", "source" (the application key passed in), "token" and "user_from" ("weibo").
// Every key is present; a value the service leaves absent is the empty string. A failed authorisation
// gives false and no dictionary. Make one per login (owned by a shared_ptr); the pending authorisation
// keeps it alive. The call-back runs where the service reports, the main queue.
class ThirdLoginUtility : public NSObject {
public:
    using Result = std::map<std::string, std::string>;
    using FinishCallBack = std::function<void(bool success, const std::optional<Result>& result)>;

    static constexpr const char* qqPlatformName = "qq";
    static constexpr const char* wxPlatformName = "wxsession";
    static constexpr const char* wbPlatformName = "sina";

    void qqLoginWithViewController(const std::shared_ptr<UIViewController>& viewController,
                                   FinishCallBack finishCallBack);
    void wxLoginWithViewController(const std::shared_ptr<UIViewController>& viewController,
                                   FinishCallBack finishCallBack);
    void wbLoginWithViewController(const std::shared_ptr<UIViewController>& viewController,
                                   const std::string& weiboAppKey, FinishCallBack finishCallBack);

    static std::string safeString(const std::optional<std::string>& value) { return value.value_or(""); }

private:
    using ResultBuilder = std::function<Result(const std::string& platformName)>;
    void login(const std::string& platformName, const std::shared_ptr<UIViewController>& viewController,
               ResultBuilder buildResult, FinishCallBack finishCallBack);
    static Result openAccountResult(const std::string& platformName, const std::string& userFrom);
};
