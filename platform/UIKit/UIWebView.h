#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSError.h"
#include "UIView.h"
#include "WebPageView.h"

class NSTimer;
class NSURL;
class NSURLRequest;
class NSURLSessionDataTask;
class UIScrollView;
class UIImageView;
class UIWebView;

enum class UIWebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// What a web view tells about its loads, always on the main thread. Every operation is optional.
class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;

    virtual void webViewDidStartLoad(UIWebView&) {}
    virtual void webViewDidFinishLoad(UIWebView&) {}
    virtual void webView_didFailLoadWithError(UIWebView&, const NSError&) {}
    // Asked before a request is loaded; nothing means "not implemented" (the load goes ahead).
    virtual std::optional<bool> webView_shouldStartLoadWithRequest(UIWebView&, const NSURLRequest&,
                                                                   UIWebViewNavigationType) {
        return std::nullopt;
    }
};

// Shows a web page as a phone's web view does: drawn by a browser in a page process of its own (WebPageView) on
// the view's whole screen, below the scroll view's insets (the bars). The document comes over the shared URL
// session (http and https only, plain http only to loopback hosts, with its body cap) or from a string; the browser
// fetches what the document names under the same transport rule, without the person's cookies or authorization.
// Start, finish and failure reach the delegate on the main thread; a load that a newer one (or stopLoading) replaces
// is dropped without a word. The page's own navigations (a tapped link, a form, a script) ask the delegate (a form as
// submitted, the others as a clicked link) and, unless it refuses, load the address; a form that posts is sent as a
// POST with its body and the body's type.
//
// Scripts run in the page; the app never waits on them: "document.title" answers the page's title as of its load
// (and its later changes), every other script the empty text.
class UIWebView : public UIView {
public:
    // The largest document shown, in bytes (the body as it came, or the HTML string): what a page process takes
    // in one message. A larger one fails with NSURLErrorDataLengthExceedsMaximum and the view keeps what it
    // showed; one fetched over the network is bounded first by its session's body size. Pages run from tens of
    // KB to several MB.
    static constexpr size_t kMaximumPageSize = PageMessage::kMaximumPayloadBytes;
    // The failure of a page its process could not show (past its family's bounds, crashed, or its channel
    // closed): the view keeps what it showed.
    static constexpr int64_t kPageFailedErrorCode = -1017;  // NSURLErrorCannotParseResponse
    // Seconds a page's own navigation waits after the page's navigation before it (the latest of those that came
    // meanwhile goes), unless the person's input led to it: each starts a page process and its browser.
    static constexpr double kPageNavigationGap = 3;

    explicit UIWebView(CGRect frame = CGRectZero);
    ~UIWebView() override;
    static std::shared_ptr<UIWebView> create(CGRect frame = CGRectZero);

    std::shared_ptr<UIWebViewDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly.
    void setDelegate(const std::shared_ptr<UIWebViewDelegate>& delegate) { delegate_ = delegate; }

    // Loads the request's address. A null request or address, another scheme than http/https or an
    // address the transport rule refuses fails (with no start) on the main queue.
    void loadRequest(const std::shared_ptr<NSURLRequest>& request);
    // Shows the HTML (UTF-8); start and finish still arrive through the main queue.
    void loadHTMLString(const std::string& html, const std::shared_ptr<NSURL>& baseURL = nullptr);
    // Drops the load in progress; the delegate hears nothing more of it.
    void stopLoading();
    bool isLoading() const { return loading_; }
    // The request of the latest load (nullptr for HTML strings).
    std::shared_ptr<NSURLRequest> request() const { return request_; }

    std::string stringByEvaluatingJavaScriptFromString(const std::string& script) const;

    // The text of the shown page as the browser reads it, as of its load.
    const std::string& displayedText() const { return displayedText_; }

    // A page without a viewport tag is laid out 980 points wide and drawn smaller to the view's width, as a
    // phone shows it; the person zooms in and out. (The browser always does: the setting is kept for the screens.)
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales);

    // The scroll view that holds the page's screen; it carries the two edge shadows as image views.
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    // The page's screen inside the scroll view (its content).
    std::shared_ptr<WebPageView> pageView() const { return pageView_; }

    void layoutSubviews() override;

private:
    void startLoad(const std::shared_ptr<NSURLRequest>& request, UIWebViewNavigationType navigation);
    void followNavigation(const WebPageView::Navigation& navigation);
    void placePage();
    // Forgets the page's own navigation that waits for its turn.
    void dropHeldNavigation();
    uint64_t beginLoad();
    void deliverStart(uint64_t load);
    void deliverAnswer(uint64_t load, std::string body, const std::string& mimeType,
                       const std::optional<std::string>& charset, const std::string& address);
    void deliverFailure(uint64_t load, const NSError& error);
    void showPage(uint64_t load, WebPageView::Page page);
    void finishLoad(uint64_t load, WebPageView::Shown shown);
    bool isCurrentLoad(uint64_t load) const { return loading_ && load == currentLoad_; }
    void cancelTask();

    std::weak_ptr<UIWebViewDelegate> delegate_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<WebPageView> pageView_;
    std::shared_ptr<UIImageView> topShadow_;
    std::shared_ptr<UIImageView> bottomShadow_;
    std::shared_ptr<NSURLRequest> request_;
    std::shared_ptr<NSURLSessionDataTask> task_;
    uint64_t currentLoad_ = 0;
    bool loading_ = false;
    bool scalesPageToFit_ = false;
    std::string title_;
    std::string displayedText_;
    double lastPageNavigation_ = -kPageNavigationGap;
    std::optional<WebPageView::Navigation> heldNavigation_;
    std::shared_ptr<NSTimer> heldNavigationTimer_;
};
