/*
 * Builds a full-size web view when the view loads and loads urlString_ into it; the web view's
 * delegate callbacks then drive the navigation-bar spinner and the screen title.
 */
#include "WebViewController.h"

#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UIScrollView.h"

void WebViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();

    webView_ = UIWebView::create();
    // The controller is the web view's delegate, so every load's start, finish and failure come
    // back here.
    webView_->setDelegate(sharedAs<WebViewController>());
    webView_->setOpaque(false);
    webView_->setBackgroundColor(UIColor::whiteColor());
    webView_->setScalesPageToFit(true);
    // Hides each image view lying directly inside any scroll-view subview of the web view; deeper
    // views are left as they are.
    hideShadowImages();

    view()->addSubview(webView_);
    Layout::pinEdgesToSuperview(webView_);
    navigationItem()->setBackBarButtonItem(makeTitlelessBackItem());

    // Loading comes last, once the delegate is set, so even the first load reaches the spinner and
    // title.
    loadPage();
}

void WebViewController::hideShadowImages() {
    for (const auto& subview : webView_->subviews()) {
        if (!std::dynamic_pointer_cast<UIScrollView>(subview)) continue;
        for (const auto& inner : subview->subviews()) {
            if (std::dynamic_pointer_cast<UIImageView>(inner)) inner->setHidden(true);
        }
    }
}

void WebViewController::loadPage() {
    auto url = NSURL::URLWithString(urlString_);
    // An address that does not parse starts no load, so no spinner appears.
    if (!url) return;
    webView_->loadRequest(NSURLRequest::requestWithURL(url));
}

void WebViewController::startLoading() {
    auto spinner = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::White);
    spinner->startAnimating();
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithCustomView(spinner));
}

// Clearing the right bar item removes the spinner and anything else standing there.
void WebViewController::stopLoading() { navigationItem()->setRightBarButtonItem(nullptr); }

void WebViewController::webViewDidStartLoad(UIWebView&) { startLoading(); }

void WebViewController::webViewDidFinishLoad(UIWebView& webView) {
    // The title is read from the page's document.title after each finished load.
    setTitle(webView.stringByEvaluatingJavaScriptFromString("document.title"));
    stopLoading();
}

// A failed load only removes the spinner; the title keeps its earlier value.
void WebViewController::webView_didFailLoadWithError(UIWebView&, const NSError&) { stopLoading(); }
