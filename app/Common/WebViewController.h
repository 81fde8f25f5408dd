#pragma once
#include <memory>
#include <string>

#include "BaseViewController.h"
#include "UIKit/UIWebView.h"

// Shows a web page by address (the platform's help and about pages). While a load runs, a small
// spinner stands on the right of the navigation bar; the title follows the page's latest finished load.
class WebViewController : public BaseViewController, public UIWebViewDelegate {
public:
    WebViewController() = default;

    // Set by the caller before the view loads; an address that does not parse loads nothing.
    const std::string& urlString() const { return urlString_; }
    void setUrlString(const std::string& urlString) { urlString_ = urlString; }

    // The page view, once the view has loaded.
    std::shared_ptr<UIWebView> webView() const { return webView_; }

    void viewDidLoad() override;

    // For this screen the loading display is the navigation bar's spinner, not the full-screen overlay.
    void startLoading() override;
    void stopLoading() override;

    void webViewDidStartLoad(UIWebView& webView) override;
    void webViewDidFinishLoad(UIWebView& webView) override;
    void webView_didFailLoadWithError(UIWebView& webView, const NSError& error) override;

private:
    void hideShadowImages();
    void loadPage();

    std::string urlString_;
    std::shared_ptr<UIWebView> webView_;
};
