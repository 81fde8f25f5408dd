#include "UIWebView.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Dispatch.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLRequest.h"
#include "Foundation/NSURLResponse.h"
#include "Foundation/NSURLSession.h"
#include "Foundation/TransportPolicy.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "WebPageCharset.h"
#include "WebPageLayoutQueue.h"
#include "WebPagePictures.h"
#include "WebPageView.h"

namespace {

using Page = UIWebView::PageText;

constexpr double kShadowHeight = 8;

bool isHTMLSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Runs of HTML white space become one space; none is kept at either end.
std::string collapseWhiteSpace(std::string_view text) {
    std::string result;
    bool pendingSpace = false;
    for (char c : text) {
        if (isHTMLSpace(c)) {
            pendingSpace = !result.empty();
            continue;
        }
        if (pendingSpace) result += ' ';
        pendingSpace = false;
        result += c;
    }
    return result;
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool nameIsOneOf(const xmlNode* node, std::initializer_list<std::string_view> names) {
    if (node->name == nullptr) return false;
    std::string name = lowercase(reinterpret_cast<const char*>(node->name));
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements whose content a reader never sees as page text.
bool isHiddenElement(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE &&
           nameIsOneOf(node, {"head", "title", "script", "style", "noscript", "template", "iframe", "object"});
}

// Elements that begin and end a line of their own.
bool isBlockElement(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE &&
           nameIsOneOf(node, {"address", "article",  "aside",      "blockquote", "br",      "dd",    "div", "dl",
                              "dt",      "fieldset", "figcaption", "figure",     "footer",  "form",  "h1",  "h2",
                              "h3",      "h4",       "h5",         "h6",         "header",  "hr",    "li",  "main",
                              "nav",     "ol",       "p",          "pre",        "section", "table", "tr",  "ul"});
}

// Collects the page's text line by line, block elements breaking lines.
class TextCollector {
public:
    void append(std::string_view text) {
        for (char c : text) {
            if (isHTMLSpace(c)) {
                pendingSpace_ = !line_.empty();
                continue;
            }
            if (pendingSpace_) line_ += ' ';
            pendingSpace_ = false;
            line_ += c;
        }
    }
    void breakLine() {
        if (!line_.empty()) lines_.push_back(std::move(line_));
        line_.clear();
        pendingSpace_ = false;
    }
    std::string text() {
        breakLine();
        std::string joined;
        for (const auto& line : lines_) {
            if (!joined.empty()) joined += '\n';
            joined += line;
        }
        return joined;
    }

private:
    std::vector<std::string> lines_;
    std::string line_;
    bool pendingSpace_ = false;
};

// Pre-order walk of the subtree of `root` without recursion, skipping hidden elements; block
// elements break the line when they begin and when they end.
std::string textOfSubtree(xmlNode* root) {
    TextCollector collector;
    xmlNode* current = root->children;
    while (current != nullptr) {
        bool descend = false;
        if (current->type == XML_TEXT_NODE || current->type == XML_CDATA_SECTION_NODE) {
            if (current->content != nullptr) collector.append(reinterpret_cast<const char*>(current->content));
        } else if (current->type == XML_ELEMENT_NODE && !isHiddenElement(current)) {
            if (isBlockElement(current)) collector.breakLine();
            descend = current->children != nullptr;
        }
        if (descend) {
            current = current->children;
            continue;
        }
        // Leave finished elements, breaking after blocks, until a next sibling appears.
        while (current != nullptr && current != root) {
            if (current->type == XML_ELEMENT_NODE && isBlockElement(current)) collector.breakLine();
            if (current->next != nullptr) {
                current = current->next;
                break;
            }
            current = current->parent;
        }
        if (current == root) break;
    }
    return collector.text();
}

xmlNode* firstElementNamed(xmlNode* root, std::string_view name) {
    xmlNode* current = root;
    while (current != nullptr) {
        if (current->type == XML_ELEMENT_NODE && current->name != nullptr &&
            lowercase(reinterpret_cast<const char*>(current->name)) == name)
            return current;
        if (current->children != nullptr && current->type == XML_ELEMENT_NODE) {
            current = current->children;
            continue;
        }
        while (current != nullptr && current->next == nullptr && current != root) current = current->parent;
        if (current == nullptr || current == root) return nullptr;
        current = current->next;
    }
    return nullptr;
}

std::string contentOf(xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    if (content == nullptr) return "";
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

}  // namespace

namespace {

std::string titleOfDocument(xmlNode* root) {
    xmlNode* title = firstElementNamed(root, "title");
    return title != nullptr ? collapseWhiteSpace(contentOf(title)) : "";
}

// Reads HTML (UTF-8, whatever its <meta> says) with the recovering parser; no network access, no error
// output.
Page pageFromHTML(const std::string& html) {
    Page page;
    if (html.empty()) return page;
    int size = static_cast<int>(std::min<size_t>(html.size(), INT_MAX));
    int options =
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC;
    htmlDocPtr document = htmlReadMemory(html.data(), size, nullptr, "UTF-8", options);
    if (document == nullptr) return page;
    if (xmlNode* root = xmlDocGetRootElement(document)) {
        page.title = titleOfDocument(root);
        xmlNode* body = firstElementNamed(root, "body");
        page.text = textOfSubtree(body != nullptr ? body : root);
    }
    xmlFreeDoc(document);
    return page;
}

Page pageFromAnswer(const std::string& text, const std::string& mimeType) {
    if (mimeType == "text/plain") return Page{"", text};
    return pageFromHTML(text);
}

std::string escapedHTML(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// The markup the page view lays out: HTML as it came, plain text kept as written.
std::string markupOfAnswer(const std::string& body, const std::string& mimeType) {
    if (mimeType != "text/plain") return body;
    return "<pre style=\"white-space: pre-wrap; font-family: inherit\">" + escapedHTML(body) + "</pre>";
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

UIWebView::UIWebView(CGRect frame) : UIView(frame) {
    xmlInitParser();  // on the main thread, before the layout thread reads a page
    scrollView_ = std::make_shared<UIScrollView>(bounds());
    pageView_ = WebPageView::create(CGRectMake(0, 0, bounds().size.width, 0));
    scrollView_->addSubview(pageView_);
    pictures_ = std::make_shared<WebPagePictures>();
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
    dispatch_async(dispatch_get_main_queue(), [weakSelf, load, html] {
        if (auto self = weakSelf.lock()) self->deliverAnswer(load, html, "text/html", "utf-8");
    });
}

void UIWebView::stopLoading() {
    cancelTask();
    if (loading_) pageView_->cancelShowHTML();
    loading_ = false;
}

std::string UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) const {
    std::string statement = trimmed(script);
    if (!statement.empty() && statement.back() == ';') statement = trimmed(statement.substr(0, statement.size() - 1));
    return statement == "document.title" ? title_ : "";
}

uint64_t UIWebView::beginLoad() {
    cancelTask();
    if (loading_) pageView_->cancelShowHTML();
    loading_ = true;
    pictures_->callOff();  // of the page shown so far
    pictures_ = std::make_shared<WebPagePictures>();
    return ++currentLoad_;
}

void UIWebView::cancelTask() {
    if (auto task = std::exchange(task_, nullptr)) task->cancel();
}

void UIWebView::deliverStart(uint64_t load) {
    if (!isCurrentLoad(load)) return;
    if (auto delegate = this->delegate()) delegate->webViewDidStartLoad(*this);
}

void UIWebView::deliverAnswer(uint64_t load, const std::string& body, const std::string& mimeType,
                              const std::optional<std::string>& charset) {
    if (!isCurrentLoad(load)) return;
    if (body.size() > kMaximumPageSize) {
        deliverFailure(load, TransportPolicy::URLError(NSURLErrorDataLengthExceedsMaximum));
        return;
    }
    task_ = nullptr;
    showPage(load, body, mimeType, charset);
}

void UIWebView::deliverFailure(uint64_t load, const NSError& error) {
    if (!isCurrentLoad(load)) return;
    task_ = nullptr;
    loading_ = false;
    if (auto delegate = this->delegate()) delegate->webView_didFailLoadWithError(*this, error);
}

// On the layout thread the page is read in its character set and its text taken; then the page view
// lays it out there. The load finishes (or fails, for a page past the bounds of one page) once the page
// view has the layout.
void UIWebView::showPage(uint64_t load, const std::string& body, const std::string& mimeType,
                         const std::optional<std::string>& charset) {
    std::weak_ptr<UIWebView> weakSelf = std::dynamic_pointer_cast<UIWebView>(weak_from_this().lock());
    WebPageLayoutQueue::async([weakSelf, load, body, mimeType, charset] {
        if (weakSelf.expired()) return;
        auto text = std::make_shared<std::string>(WebPageCharset::toUTF8(body, charset, mimeType != "text/plain"));
        auto page = std::make_shared<Page>(pageFromAnswer(*text, mimeType));
        dispatch_async(dispatch_get_main_queue(), [weakSelf, load, text, page, mimeType] {
            auto self = weakSelf.lock();
            if (!self || !self->isCurrentLoad(load)) return;
            self->readPage_ = std::move(*page);
            self->layOutPage(load, markupOfAnswer(*text, mimeType));
        });
    });
}

void UIWebView::layOutPage(uint64_t load, const std::string& markup) {
    std::weak_ptr<UIWebView> weakSelf = std::dynamic_pointer_cast<UIWebView>(weak_from_this().lock());
    pageView_->setImageLoader([weakSelf](const std::string& address) {
        if (auto self = weakSelf.lock()) self->loadPicture(address);
    });
    pageView_->setLinkHandler([weakSelf](const std::string& address) {
        if (auto self = weakSelf.lock()) self->followLink(address);
    });
    pageView_->setLaidOutHandler([weakSelf] {
        if (auto self = weakSelf.lock()) self->fitPageToWidth();
    });
    const std::string base = request_ && request_->URL() ? request_->URL()->absoluteString() : baseAddress_;
    pageView_->setViewportHeight(bounds().size.height);
    pageView_->showHTML(markup, base, bounds().size.width, [weakSelf, load](bool shown) {
        if (auto self = weakSelf.lock()) self->finishLoad(load, shown);
    });
}

void UIWebView::finishLoad(uint64_t load, bool shown) {
    if (!isCurrentLoad(load)) return;
    if (!shown) {
        readPage_ = {};
        deliverFailure(load, NSError{NSURLErrorDomain, kPageTooComplexErrorCode, "The page is too complex to show."});
        return;
    }
    loading_ = false;
    title_ = std::move(readPage_.title);
    displayedText_ = std::move(readPage_.text);
    readPage_ = {};
    scrollView_->setContentOffset(scrollView_->minimumContentOffset());
    fitPageToWidth();
    if (auto delegate = this->delegate()) delegate->webViewDidFinishLoad(*this);
}

// A picture of the shown page, decoded at most as wide as the page can draw it on this screen; the page
// takes it once it has come.
void UIWebView::loadPicture(const std::string& address) {
    std::weak_ptr<UIWebView> weakSelf = std::dynamic_pointer_cast<UIWebView>(weak_from_this().lock());
    pictures_->load(address, drawnPixelWidth(), [weakSelf](const std::string& address, std::shared_ptr<UIImage> image) {
        if (auto self = weakSelf.lock()) self->pageView_->setImage(address, std::move(image));
    });
}

// A picture is drawn at most as wide as the view, or as the page when it is wider (scaled to fit but
// kept from getting too small), in the screen's pixels.
int UIWebView::drawnPixelWidth() const {
    double points = std::max(bounds().size.width, pageView_->frame().size.width);
    if (points <= 0) points = UIScreen::mainScreen()->bounds().size.width;
    return static_cast<int>(std::ceil(std::min(points * UIScreen::mainScreen()->scale(), 1e6)));
}
