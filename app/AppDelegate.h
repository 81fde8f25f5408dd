#pragma once
#include <memory>

#include "SDK/WXApiDelegate.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIResponder.h"

class NSURL;
class UIWindow;

// The application delegate: start-up, incoming URLs and WeChat responses.
class AppDelegate : public UIResponder, public UIApplicationDelegate, public WXApiDelegate {
public:
    std::shared_ptr<UIWindow> window() const override { return window_; }
    void setWindow(std::shared_ptr<UIWindow> window) override { window_ = std::move(window); }

    bool application_didFinishLaunchingWithOptions(UIApplication& application,
                                                   const UIApplicationLaunchOptions& options) override;
    std::optional<bool> application_openURL_options(UIApplication& application, const std::shared_ptr<NSURL>& url,
                                                    const std::map<std::string, std::any>& options) override;
    std::optional<bool> application_openURL_sourceApplication_annotation(UIApplication& application,
                                                                         const std::shared_ptr<NSURL>& url,
                                                                         const std::string& sourceApplication,
                                                                         const std::any& annotation) override;
    void onResp(const std::shared_ptr<BaseResp>& resp) override;

    // Where an incoming URL goes: the WeChat client, the payment manager or the share-and-login service.
    bool routeURL(const std::shared_ptr<NSURL>& url);

    // Installs what the request layer does when the platform rejects the access token: the user is
    // logged out and told to log in again. Start-up calls it.
    static void installAccessTokenRejectedHandler();
    // Lets the request layer's activity drive the status-bar network indicator. Start-up calls it.
    static void installNetworkActivityIndicator();

private:
    void configureServices();
    void fetchCategories();

    std::shared_ptr<UIWindow> window_;
};
