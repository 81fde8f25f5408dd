#include "UIWebView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <utility>

#include "Foundation/Dispatch.h"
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
#include "WebPagePictures.h"
#include "WebPageStyleSheets.h"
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
    pageView_ = WebPageView::create(CGRectMake(0, 0, bounds().size.width, 0));
    PageProcess::prepareSpare();  // a page never waits for its process to start
    scrollView_->addSubview(pageView_);
    pictures_ = std::make_shared<WebPagePictures>();
    styleSheets_ = std::make_unique<WebPageStyleSheets>(pictures_);
    topShadow_ = std::make_shared<UIImageView>(CGRectMake(0, -kShadowHeight, bounds().size.width, kShadowHeight));
    bottomShadow_ =
        std::make_shared<UIImageView>(CGRectMake(0, bounds().size.height, bounds().size.width, kShadowHeight));
    scrollView_->addSubview(topShadow_);
    scrollView_->addSubview(bottomShadow_);
    addSubview(scrollView_);
}

UIWebView::~UIWebView() {
    cancelTask();
    pictures_->callOff();
    pageView_->endProcess();  // the view goes: its page's process ends at once
}

std::shared_ptr<UIWebView> UIWebView::create(CGRect frame) { return std::make_shared<UIWebView>(frame); }

void UIWebView::layoutSubviews() {
    UIView::layoutSubviews();
    CGRect area = bounds();
    scrollView_->setFrame(CGRectMake(0, 0, area.size.width, area.size.height));
    topShadow_->setFrame(CGRectMake(0, -kShadowHeight, area.size.width, kShadowHeight));
    bottomShadow_->setFrame(CGRectMake(0, area.size.height, area.size.width, kShadowHeight));
    fitPageToWidth();
}

// The page follows the view's width; the scroll view's content is the whole page as drawn (smaller, for
// a wide page scaled to fit).
void UIWebView::fitPageToWidth() {
    const double width = bounds().size.width;
    pageView_->setViewportHeight(bounds().size.height);
    pageView_->layoutToWidth(width);
    const CGSize page = pageView_->hasPage() ? pageView_->frame().size : CGSizeZero;
    scrollView_->setContentSize(CGSizeMake(scalesPageToFit_ ? std::max(width, page.width) : width, page.height));
}

void UIWebView::setScalesPageToFit(bool scales) {
    scalesPageToFit_ = scales;
    pageView_->setScalesToFit(scales);
}

void UIWebView::loadRequest(const std::shared_ptr<NSURLRequest>& request) {
    startLoad(request, UIWebViewNavigationType::Other);
}

void UIWebView::followLink(const std::string& address) {
    auto url = NSURL::URLWithString(address);
    if (url) startLoad(NSURLRequest::requestWithURL(url), UIWebViewNavigationType::LinkClicked);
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
        request, [weakSelf, load](std::optional<std::string> body, std::shared_ptr<NSURLResponse> response,
                                  std::optional<NSError> error) {
            std::string mimeType = response ? response->MIMEType() : "";
            std::optional<std::string> charset = response ? response->textEncodingName() : std::nullopt;
            dispatch_async(dispatch_get_main_queue(), [weakSelf, load, body = std::move(body), mimeType, charset,
                                                       error = std::move(error)]() mutable {
                if (auto self = weakSelf.lock()) {
                    if (error)
                        self->deliverFailure(load, *error);
                    else
                        self->deliverAnswer(load, std::move(body).value_or(""), mimeType, charset);
                }
            });
        });
    task_->resume();
}

void UIWebView::loadHTMLString(const std::string& html, const std::shared_ptr<NSURL>& baseURL) {
    uint64_t load = beginLoad();
    request_ = nullptr;
    baseAddress_ = baseURL ? baseURL->absoluteString() : "";
    std::weak_ptr<UIWebView> weakSelf = std::dynamic_pointer_cast<UIWebView>(weak_from_this().lock());
    dispatch_async(dispatch_get_main_queue(), [weakSelf, load] {
        if (auto self = weakSelf.lock()) self->deliverStart(load);
    });
    dispatch_async(dispatch_get_main_queue(), [weakSelf, load, html]() mutable {
        if (auto self = weakSelf.lock()) self->deliverAnswer(load, std::move(html), "text/html", "utf-8");
    });
}

void UIWebView::stopLoading() {
    cancelTask();
    if (loading_) pageView_->cancelShow();
    loading_ = false;
}

std::string UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) const {
    std::string statement = trimmed(script);
    if (!statement.empty() && statement.back() == ';') statement = trimmed(statement.substr(0, statement.size() - 1));
    return statement == "document.title" ? title_ : "";
}

uint64_t UIWebView::beginLoad() {
    cancelTask();
    if (loading_) pageView_->cancelShow();
    loading_ = true;
    pictures_->callOff();  // of the page shown so far
    pictures_ = std::make_shared<WebPagePictures>();
    styleSheets_ = std::make_unique<WebPageStyleSheets>(pictures_);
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
                              const std::optional<std::string>& charset) {
    if (!isCurrentLoad(load)) return;
    if (body.size() > kMaximumPageSize) {
        deliverFailure(load, TransportPolicy::URLError(NSURLErrorDataLengthExceedsMaximum));
        return;
    }
    task_ = nullptr;
    showPage(load, std::move(body), mimeType, charset);
}

void UIWebView::deliverFailure(uint64_t load, const NSError& error) {
    if (!isCurrentLoad(load)) return;
    task_ = nullptr;
    loading_ = false;
    if (auto delegate = this->delegate()) delegate->webView_didFailLoadWithError(*this, error);
}

// The page goes to its own page process, which reads it in its character set, lays it out and answers with its
// text; the load finishes (or fails, for a page whose process failed) once the page view has the layout.
void UIWebView::showPage(uint64_t load, std::string body, const std::string& mimeType,
                         const std::optional<std::string>& charset) {
    std::weak_ptr<UIWebView> weakSelf = std::dynamic_pointer_cast<UIWebView>(weak_from_this().lock());
    pageView_->setImageLoader([weakSelf](const std::string& address) {
        if (auto self = weakSelf.lock()) self->loadPicture(address);
    });
    pageView_->setStyleSheetLoader([weakSelf, load](const std::string& address) {
        if (auto self = weakSelf.lock()) self->loadStyleSheet(load, address);
    });
    pageView_->setLinkHandler([weakSelf](const std::string& address) {
        if (auto self = weakSelf.lock()) self->followLink(address);
    });
    pageView_->setLaidOutHandler([weakSelf] {
        if (auto self = weakSelf.lock()) self->fitPageToWidth();
    });
    const std::string base = request_ && request_->URL() ? request_->URL()->absoluteString() : baseAddress_;
    pageView_->setViewportHeight(bounds().size.height);
    pageView_->showPage(WebPageView::Page{std::move(body), mimeType, charset, base}, bounds().size.width,
                        [weakSelf, load](WebPageView::Shown shown) {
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
    scrollView_->setContentOffset(scrollView_->minimumContentOffset());
    fitPageToWidth();
    if (auto delegate = this->delegate()) delegate->webViewDidFinishLoad(*this);
}

// A picture of the shown page: its bytes go to the page's process, which decodes it.
void UIWebView::loadPicture(const std::string& address) {
    std::weak_ptr<UIWebView> weakSelf = std::dynamic_pointer_cast<UIWebView>(weak_from_this().lock());
    pictures_->load(address, [weakSelf](const std::string& address, std::string bytes) {
        if (auto self = weakSelf.lock()) self->pageView_->setPicture(address, std::move(bytes));
    });
}

// A style sheet of the shown page: its bytes (or that it failed) go to the page's process.
void UIWebView::loadStyleSheet(uint64_t load, const std::string& address) {
    std::weak_ptr<UIWebView> weakSelf = std::dynamic_pointer_cast<UIWebView>(weak_from_this().lock());
    styleSheets_->load(address, [weakSelf, load](const std::string& address, std::optional<std::string> bytes) {
        auto self = weakSelf.lock();
        if (self && load == self->currentLoad_) self->pageView_->setStyleSheet(address, std::move(bytes));
    });
}
