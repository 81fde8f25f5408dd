#include "UIWebView.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSTimer.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "Foundation/NSURLResponse.h"
#include "Foundation/NSURLSession.h"
#include "Foundation/TransportPolicy.h"
#include "PageProcess.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "WebPageView.h"

namespace {

constexpr double kShadowHeight = 8;

std::string trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

UIWebView::UIWebView(CGRect frame) : UIView(frame) {
    scrollView_ = std::make_shared<UIScrollView>(bounds());
    pageView_ = WebPageView::create(bounds());
    PageProcess::prepareSpare(PageProcess::Purpose::Web);  // a page never waits for its browser to start
    scrollView_->addSubview(pageView_);
    topShadow_ = std::make_shared<UIImageView>(CGRectMake(0, -kShadowHeight, bounds().size.width, kShadowHeight));
    bottomShadow_ =
        std::make_shared<UIImageView>(CGRectMake(0, bounds().size.height, bounds().size.width, kShadowHeight));
    scrollView_->addSubview(topShadow_);
    scrollView_->addSubview(bottomShadow_);
    addSubview(scrollView_);
}

UIWebView::~UIWebView() {
    dropHeldNavigation();
    cancelTask();
    pageView_->endProcess();  // the view goes: its page's process ends at once
}

std::shared_ptr<UIWebView> UIWebView::create(CGRect frame) { return std::make_shared<UIWebView>(frame); }

void UIWebView::layoutSubviews() {
    UIView::layoutSubviews();
    CGRect area = bounds();
    scrollView_->setFrame(CGRectMake(0, 0, area.size.width, area.size.height));
    topShadow_->setFrame(CGRectMake(0, -kShadowHeight, area.size.width, kShadowHeight));
    bottomShadow_->setFrame(CGRectMake(0, area.size.height, area.size.width, kShadowHeight));
    placePage();
}

// The page's screen is the part of the view inside the scroll view's insets (below the bars); the browser scrolls
// the page within it, so the scroll view itself never moves.
void UIWebView::placePage() {
    const UIEdgeInsets inset = scrollView_->contentInset();
    const CGSize area = bounds().size;
    const CGSize screen = CGSizeMake(area.width, std::max(0.0, area.height - inset.top - inset.bottom));
    pageView_->setFrame(CGRectMake(0, 0, screen.width, screen.height));
    scrollView_->setContentSize(screen);
    scrollView_->setContentOffset(scrollView_->minimumContentOffset());
    pageView_->layoutSubviews();
}

void UIWebView::setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }

void UIWebView::loadRequest(const std::shared_ptr<NSURLRequest>& request) {
    startLoad(request, UIWebViewNavigationType::Other);
}

// A link, a script's address or a form, as the page asked for it: a form that posts is sent with its body and the
// body's type, and nothing else of the page (the session's transport rule and headers hold as for any load).
// A page that navigates by itself again soon after its own last navigation waits for kPageNavigationGap; meanwhile a
// newer one replaces it, so a page that navigates or reloads itself without end starts a family and fetches a
// document only every few seconds. What follows the person's input goes at once. While the next document is
// fetched, the page shown is being left: what it does by itself is dropped.
void UIWebView::followNavigation(const WebPageView::Navigation& navigation) {
    if (task_ && !navigation.byPerson) return;
    const double now = NSRunLoop::main().now();
    const double due = lastPageNavigation_ + kPageNavigationGap;
    if (now < due && !navigation.byPerson) {
        const bool waiting = heldNavigation_.has_value();
        heldNavigation_ = navigation;
        if (waiting) return;
        std::weak_ptr<UIWebView> weakSelf = std::dynamic_pointer_cast<UIWebView>(weak_from_this().lock());
        heldNavigationTimer_ = NSTimer::scheduledTimerWithTimeInterval(due - now, false, [weakSelf](const auto&) {
            auto self = weakSelf.lock();
            if (!self || !self->heldNavigation_) return;
            const WebPageView::Navigation held = *std::exchange(self->heldNavigation_, std::nullopt);
            self->followNavigation(held);
        });
        return;
    }
    lastPageNavigation_ = now;
    auto url = NSURL::URLWithString(navigation.address);
    if (!url) return;
    auto request = NSMutableURLRequest::requestWithURL(url);
    if (navigation.method == "POST") {
        request->setHTTPMethod("POST");
        request->setHTTPBody(navigation.body);
        if (!navigation.contentType.empty())
            request->setValueForHTTPHeaderField(navigation.contentType, "Content-Type");
    }
    startLoad(request, navigation.form ? UIWebViewNavigationType::FormSubmitted : UIWebViewNavigationType::LinkClicked);
}

void UIWebView::startLoad(const std::shared_ptr<NSURLRequest>& request, UIWebViewNavigationType navigation) {
    if (request) {
        if (auto delegate = this->delegate()) {
            auto answer = delegate->webView_shouldStartLoadWithRequest(*this, *request, navigation);
            if (answer.has_value() && !*answer) return;
        }
    }
    uint64_t load = beginLoad();
    request_ = request;
    auto url = request ? request->URL() : nullptr;
    std::optional<NSError> refusal =
        url ? TransportPolicy::refusalFor(url.get()) : TransportPolicy::URLError(NSURLErrorBadURL);
    std::weak_ptr<UIWebView> weakSelf = std::dynamic_pointer_cast<UIWebView>(weak_from_this().lock());
    if (refusal) {
        dispatch_async(dispatch_get_main_queue(), [weakSelf, load, error = *refusal] {
            if (auto self = weakSelf.lock()) self->deliverFailure(load, error);
        });
        return;
    }
    dispatch_async(dispatch_get_main_queue(), [weakSelf, load] {
        if (auto self = weakSelf.lock()) self->deliverStart(load);
    });
    // The completion runs on the session's thread; everything else happens on the main queue.
    task_ = NSURLSession::sharedSession()->dataTaskWithRequest(
        request,
        [weakSelf, load, requested = url->absoluteString()](
            std::optional<std::string> body, std::shared_ptr<NSURLResponse> response, std::optional<NSError> error) {
            std::string mimeType = response ? response->MIMEType() : "";
            std::optional<std::string> charset = response ? response->textEncodingName() : std::nullopt;
            // The document's address is where it came from, after any redirect.
            std::string address = response && response->URL() ? response->URL()->absoluteString() : requested;
            dispatch_async(dispatch_get_main_queue(), [weakSelf, load, body = std::move(body), mimeType, charset,
                                                       address, error = std::move(error)]() mutable {
                if (auto self = weakSelf.lock()) {
                    if (error)
                        self->deliverFailure(load, *error);
                    else
                        self->deliverAnswer(load, std::move(body).value_or(""), mimeType, charset, address);
                }
            });
        });
    task_->resume();
}

void UIWebView::loadHTMLString(const std::string& html, const std::shared_ptr<NSURL>& baseURL) {
    uint64_t load = beginLoad();
    request_ = nullptr;
    const std::string base = baseURL ? baseURL->absoluteString() : "";
    std::weak_ptr<UIWebView> weakSelf = std::dynamic_pointer_cast<UIWebView>(weak_from_this().lock());
    dispatch_async(dispatch_get_main_queue(), [weakSelf, load] {
        if (auto self = weakSelf.lock()) self->deliverStart(load);
    });
    dispatch_async(dispatch_get_main_queue(), [weakSelf, load, html, base]() mutable {
        if (auto self = weakSelf.lock()) self->deliverAnswer(load, std::move(html), "text/html", "utf-8", base);
    });
}

void UIWebView::stopLoading() {
    dropHeldNavigation();
    cancelTask();
    if (loading_) pageView_->cancelShow();
    loading_ = false;
}

std::string UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) const {
    std::string statement = trimmed(script);
    if (!statement.empty() && statement.back() == ';') statement = trimmed(statement.substr(0, statement.size() - 1));
    return statement == "document.title" ? title_ : "";
}

void UIWebView::dropHeldNavigation() {
    heldNavigation_.reset();
    if (heldNavigationTimer_) std::exchange(heldNavigationTimer_, nullptr)->invalidate();
}

uint64_t UIWebView::beginLoad() {
    dropHeldNavigation();  // a newer load replaces the page's navigation that waits
    cancelTask();
    if (loading_) pageView_->cancelShow();
    loading_ = true;
    return ++currentLoad_;
}

void UIWebView::cancelTask() {
    if (auto task = std::exchange(task_, nullptr)) task->cancel();
}

void UIWebView::deliverStart(uint64_t load) {
    if (!isCurrentLoad(load)) return;
    if (auto delegate = this->delegate()) delegate->webViewDidStartLoad(*this);
}

void UIWebView::deliverAnswer(uint64_t load, std::string body, const std::string& mimeType,
                              const std::optional<std::string>& charset, const std::string& address) {
    if (!isCurrentLoad(load)) return;
    if (body.size() > kMaximumPageSize) {
        deliverFailure(load, TransportPolicy::URLError(NSURLErrorDataLengthExceedsMaximum));
        return;
    }
    task_ = nullptr;
    showPage(load, WebPageView::Page{std::move(body), mimeType, charset, address});
}

void UIWebView::deliverFailure(uint64_t load, const NSError& error) {
    if (!isCurrentLoad(load)) return;
    task_ = nullptr;
    loading_ = false;
    if (auto delegate = this->delegate()) delegate->webView_didFailLoadWithError(*this, error);
}

// The document goes to a page process of its own, whose browser shows it; the load finishes (or fails, for a page
// whose process failed) with the page's load event.
void UIWebView::showPage(uint64_t load, WebPageView::Page page) {
    std::weak_ptr<UIWebView> weakSelf = std::dynamic_pointer_cast<UIWebView>(weak_from_this().lock());
    pageView_->setNavigationHandler([weakSelf](const WebPageView::Navigation& navigation) {
        if (auto self = weakSelf.lock()) self->followNavigation(navigation);
    });
    pageView_->setTitleHandler([weakSelf](const std::string& title) {
        if (auto self = weakSelf.lock()) self->title_ = title;
    });
    placePage();
    pageView_->showPage(std::move(page), [weakSelf, load](WebPageView::Shown shown) {
        if (auto self = weakSelf.lock()) self->finishLoad(load, std::move(shown));
    });
}

void UIWebView::finishLoad(uint64_t load, WebPageView::Shown shown) {
    if (!isCurrentLoad(load)) return;
    if (!shown.shown) {
        deliverFailure(load, NSError{NSURLErrorDomain, kPageFailedErrorCode, "The page could not be shown."});
        return;
    }
    loading_ = false;
    title_ = shown.title;
    displayedText_ = std::move(shown.text);
    if (auto delegate = this->delegate()) delegate->webViewDidFinishLoad(*this);
}
