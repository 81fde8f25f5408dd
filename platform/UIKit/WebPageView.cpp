#include "WebPageView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "UITapGestureRecognizer.h"
#include "WebPageContainer.h"
#include "WebPageLayout.h"
#include "WebPageLayoutQueue.h"

WebPageView::WebPageView(CGRect frame) : UIView(frame) {
    addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
        [this](UIGestureRecognizer& recognizer) { handleTap(recognizer.locationInView(this)); }));
}

WebPageView::~WebPageView() { WebPageLayoutQueue::discard(std::move(page_)); }

std::shared_ptr<WebPageView> WebPageView::create(CGRect frame) { return std::make_shared<WebPageView>(frame); }

void WebPageView::showHTML(const std::string& html, const std::string& baseAddress, double width, ShowHandler shown) {
    WebPageLayoutQueue::stop(weak_from_this());  // a layout of the page before, under way, is not wanted
    wanted_ = Source{std::make_shared<const std::string>(html), baseAddress};
    width_ = layoutWidth_ = width;
    images_.clear();  // a new page's pictures are its own
    askedImages_.clear();
    pendingShow_ = std::move(shown);
    requestLayout();
    showGeneration_ = generation_;
}

void WebPageView::cancelShowHTML() {
    if (!pendingShow_ && wanted_.html == shown_.html) return;
    pendingShow_ = nullptr;
    wanted_ = shown_;
    ++generation_;  // a layout of the forgotten page that is under way is dropped
}

void WebPageView::layoutToWidth(double width) {
    if (!wanted_.html || width == width_) return;
    width_ = layoutWidth_ = width;
    requestLayout();
}

void WebPageView::setScalesToFit(bool scales) {
    if (scales == scalesToFit_) return;
    scalesToFit_ = scales;
    layoutWidth_ = width_;
    if (wanted_.html) requestLayout();
}

void WebPageView::setViewportHeight(double height) {
    viewportHeight_ = height;
    if (page_) page_->container().setViewportSize(CGSizeMake(page_->width(), height));
}

void WebPageView::setImage(const std::string& absoluteAddress, std::shared_ptr<UIImage> image) {
    if (!image) return;
    images_[absoluteAddress] = std::move(image);
    if (wanted_.html) requestLayout();
}

double WebPageView::pageHeight() const { return page_ ? page_->height() : 0; }

// One layout at a time: what asks for one while another is under way is laid out when it ends.
void WebPageView::requestLayout() {
    ++generation_;
    needsLayout_ = true;
    if (!inFlight_) sendLayout();
}

void WebPageView::sendLayout(bool widening) {
    needsLayout_ = false;
    if (!wanted_.html) return;
    inFlight_ = true;
    sentWidening_ = widening;
    sentSource_ = wanted_;
    WebPageLayout::Request request{*wanted_.html, wanted_.baseAddress, layoutWidth_, viewportHeight_, images_};
    std::weak_ptr<WebPageView> weakSelf = std::static_pointer_cast<WebPageView>(shared_from_this());
    WebPageLayoutQueue::layOut(std::move(request), weakSelf,
                               [weakSelf, generation = generation_](std::shared_ptr<WebPageLayout> page) {
                                   if (auto self = weakSelf.lock()) self->finishLayout(generation, std::move(page));
                               });
}

void WebPageView::finishLayout(uint64_t generation, std::shared_ptr<WebPageLayout> page) {
    inFlight_ = false;
    if (generation != generation_) {
        WebPageLayoutQueue::discard(std::move(page));
        if (needsLayout_) sendLayout();
        return;
    }
    if (page && needsWiderLayout(*page)) {
        // Laid out again, as wide as the page needs, before anything of it shows.
        layoutWidth_ = std::min<double>(page->document().width(), width_ / kMinimumScale);
        WebPageLayoutQueue::discard(std::move(page));
        sendLayout(true);
        return;
    }
    const bool answersShow = generation >= showGeneration_;
    ShowHandler shown = answersShow ? std::exchange(pendingShow_, nullptr) : nullptr;
    const bool laidOut = page != nullptr;
    if (laidOut) {
        shown_ = sentSource_;
        takePage(std::move(page));
    } else {
        wanted_ = shown_;  // the page shown before stays, and is what later layouts lay out
    }
    if (shown) shown(laidOut);
}

// A page that scales to fit and overflows the width it was laid out to is laid out once more, wider; a
// layout made wider is taken as it is.
bool WebPageView::needsWiderLayout(const WebPageLayout& page) const {
    return scalesToFit_ && !sentWidening_ && width_ > 0 && page.document().width() > layoutWidth_ + 1 &&
           layoutWidth_ < width_ / kMinimumScale;
}

void WebPageView::takePage(std::shared_ptr<WebPageLayout> page) {
    WebPageLayoutQueue::discard(std::exchange(page_, std::move(page)));
    page_->container().setViewportSize(CGSizeMake(page_->width(), viewportHeight_));
    placePage();
    for (const std::string& address : page_->requestedImages()) {
        if (askedImages_.insert(address).second && imageLoader_) imageLoader_(address);
    }
    if (laidOut_) laidOut_();
}

// The view is the whole page in its own points; a page wider than the width, scaling to fit, is drawn
// smaller to the width (at least at kMinimumScale).
void WebPageView::placePage() {
    const double pageWidth = std::max(page_->width(), double(page_->document().width()));
    const bool fits = !scalesToFit_ || width_ <= 0 || pageWidth <= width_ + 1;
    scale_ = fits ? 1 : std::max(kMinimumScale, width_ / pageWidth);
    const double shownWidth = fits ? page_->width() : pageWidth;
    const CGRect frame = this->frame();
    setTransform(CGAffineTransformMakeScale(scale_, scale_));
    setFrame(CGRectMake(frame.origin.x, frame.origin.y, shownWidth * scale_, page_->height() * scale_));
}

std::optional<CGRect> WebPageView::frameOfElement(const std::string& selector) const {
    if (!page_ || !page_->document().root()) return std::nullopt;
    auto element = page_->document().root()->select_one(selector);
    if (!element) return std::nullopt;
    litehtml::position placement = element->get_placement();
    if (element->get_display() != litehtml::display_inline || !element->parent())
        return CGRectMake(placement.x, placement.y, placement.width, placement.height);
    // An inline element is the line boxes it spans, placed in its parent's content.
    litehtml::position::vector boxes;
    element->get_inline_boxes(boxes);
    litehtml::position parent = element->parent()->get_placement();
    if (boxes.empty()) return CGRectMake(placement.x, placement.y, 0, 0);
    CGRect frame =
        CGRectMake(parent.x + boxes.front().x, parent.y + boxes.front().y, boxes.front().width, boxes.front().height);
    for (const auto& box : boxes) {
        frame = CGRectUnion(frame, CGRectMake(parent.x + box.x, parent.y + box.y, box.width, box.height));
    }
    return frame;
}

std::optional<std::string> WebPageView::linkAtPoint(CGPoint point) const {
    if (!page_ || !page_->document().root()) return std::nullopt;
    int x = static_cast<int>(std::floor(point.x)), y = static_cast<int>(std::floor(point.y));
    for (auto element = page_->document().root()->get_element_by_point(x, y, x, y); element;
         element = element->parent()) {
        const char* tag = element->get_tagName();
        const char* href = element->get_attr("href");
        if (tag == nullptr || href == nullptr || litehtml::t_strcasecmp(tag, "a") != 0) continue;
        std::string address = WebPageContainer::resolveAddress(href, page_->container().baseAddress());
        if (address.empty()) return std::nullopt;
        return address;
    }
    return std::nullopt;
}

void WebPageView::handleTap(CGPoint point) {
    if (!linkTapped_) return;
    if (auto address = linkAtPoint(point)) linkTapped_(*address);
}

void WebPageView::drawPage(cairo_t* cr, CGRect area) const {
    if (!page_ || cr == nullptr) return;
    litehtml::position clip(static_cast<int>(std::floor(area.origin.x)), static_cast<int>(std::floor(area.origin.y)),
                            static_cast<int>(std::ceil(area.size.width)) + 1,
                            static_cast<int>(std::ceil(area.size.height)) + 1);
    page_->document().draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
}
