#include "WebPageView.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <unicode/ucnv.h>

#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/TextDecoding.h"
#include "PDFPagesView.h"
#include "PageProcess.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UIScrollView.h"

namespace {

double number(const JSON& header, const char* name, double fallback = 0) {
    auto found = header.find(name);
    return found != header.end() && found->is_number() ? found->get<double>() : fallback;
}

// `text` cut to at most `characters` UTF-8 characters.
std::string cutToCharacters(const std::string& text, size_t characters) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == characters) return text.substr(0, i);
    }
    return text;
}

bool isKnownSet(const std::string& name) {
    UErrorCode error = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &error);
    if (converter != nullptr) ucnv_close(converter);
    return U_SUCCESS(error) && converter != nullptr;
}

// The document's type with the character set it is read in: the one its answer declares when there is one the
// engine knows; else UTF-8 or UTF-16 for bytes that are in it, and for a document that names no set in its text
// either, the set its bytes show (GB18030 for Chinese of a legacy set); else the one its text names.
std::string contentTypeOf(const WebPageView::Page& page) {
    std::string type = page.mimeType.empty() ? "text/html" : page.mimeType;
    std::string set = page.charset && isKnownSet(*page.charset) ? *page.charset : "";
    if (set.empty()) {
        const std::string shown = TextDecoding::textSet(page.body);
        const bool namesItsSet = page.body.substr(0, 2048).find("charset") != std::string::npos;
        if (!namesItsSet || shown.starts_with("UTF-")) set = shown;
    }
    if (!set.empty()) type += "; charset=" + set;
    // Nothing of the header's syntax passes from the answer's own values.
    std::erase_if(type, [](char c) { return c == '\r' || c == '\n' || static_cast<unsigned char>(c) < 0x20; });
    return type;
}

}  // namespace

WebPageView::WebPageView(CGRect frame) : UIControl(frame) {}

WebPageView::~WebPageView() {
    if (throwTimer_) NSRunLoop::main().cancel(throwTimer_);
    endProcess();
    if (previous_) previous_->end();
}

std::shared_ptr<WebPageView> WebPageView::create(CGRect frame) { return std::make_shared<WebPageView>(frame); }

pid_t WebPageView::processID() const { return process_ && !process_->hasEnded() ? process_->pid() : -1; }

void WebPageView::showHTML(const std::string& html, const std::string& baseAddress, ShowHandler shown) {
    showPage(Page{html, "text/html", "utf-8", baseAddress}, std::move(shown));
}

void WebPageView::showPage(Page page, ShowHandler shown) {
    cancelShow();
    previous_ = std::exchange(process_, nullptr);
    previousPage_ = std::exchange(page_, PageState{});
    lead_.forget();
    pageFrameShown_ = false;
    personActed_ = false;
    stopThrow();
    focusedField_.reset();
    if (isFirstResponder()) resignFirstResponder();
    startProcess();
    pendingShow_ = std::move(shown);
    PageMessage load(PageMessageKind::WebLoad);
    load.header["address"] = page.baseAddress;
    load.header["contentType"] = contentTypeOf(page);
    load.payload = std::move(page.body);
    process_->send(std::move(load));
}

void WebPageView::startProcess() {
    process_ = PageProcess::start(PageProcess::Purpose::Web);
    std::weak_ptr<WebPageView> weakSelf = std::static_pointer_cast<WebPageView>(shared_from_this());
    process_->setMessageHandler([weakSelf, from = process_.get()](PageMessage message) {
        if (auto self = weakSelf.lock()) self->receive(std::move(message), from);
    });
    process_->setEndHandler([weakSelf, from = process_.get()](const PageProcess::End&) {
        if (auto self = weakSelf.lock()) self->processEnded(from);
    });
    sentSize_ = CGSizeZero;
    sendViewport();
}

void WebPageView::cancelShow() {
    if (!pendingShow_) return;
    pendingShow_ = nullptr;
    if (process_) process_->end();
    returnToPreviousPage();
}

// The page shown before the one that did not show is the view's page again, drawing into a pair of buffers of its
// own (those it had went to the page given up).
void WebPageView::returnToPreviousPage() {
    process_ = std::exchange(previous_, nullptr);
    page_ = previousPage_;
    lead_.forget();
    pageFrameShown_ = false;
    sentSize_ = CGSizeZero;
    sendViewport();
}

void WebPageView::endProcess() {
    pendingShow_ = nullptr;
    if (process_) process_->end();
    process_ = nullptr;
    elementQueries_.clear();
}

void WebPageView::layoutSubviews() {
    UIControl::layoutSubviews();
    if (endedLabel_) endedLabel_->setFrame(bounds());
    sendViewport();
}

// The browser's view is the view's size; frames come at the window's scale into a new pair of buffers.
void WebPageView::sendViewport() {
    if (!process_) return;
    const CGSize size = bounds().size;
    const double scale = UIScreen::mainScreen()->nativeScale();
    if (size.width < 1 || size.height < 1 || (size == sentSize_ && scale == sentScale_)) return;
    sentSize_ = size;
    sentScale_ = scale;
    PageMessage viewport(PageMessageKind::WebViewport);
    viewport.header["width"] = size.width;
    viewport.header["height"] = size.height;
    viewport.header["scale"] = scale;
    process_->tell(std::move(viewport));
    const int width = static_cast<int>(std::lround(size.width * scale));
    const int height = static_cast<int>(std::lround(size.height * scale));
    PageMessage buffers(PageMessageKind::WebBuffers);
    buffers.header["generation"] = ++generation_;
    buffers.header["width"] = width;
    buffers.header["height"] = height;
    for (auto& buffer : buffers_) {
        buffer = SharedPixels::create(width, height);
        if (!buffer) return;
        buffers.descriptors.push_back(buffer->descriptor());
    }
    shownIndex_.reset();
    process_->tell(std::move(buffers));
}

void WebPageView::receive(PageMessage message, const PageProcess* from) {
    switch (message.kind) {
        case PageMessageKind::WebLayout:
            if (from == process_.get()) lead_.takeLayout(message.header);
            return;
        case PageMessageKind::WebFrame: return takeFrame(message.header);
        case PageMessageKind::WebLoaded:
        case PageMessageKind::WebFailed: return finishShow(std::move(message));
        case PageMessageKind::WebTitle:
            if (titleChanged_ && message.header.contains("title") && message.header["title"].is_string())
                titleChanged_(cutToCharacters(message.header["title"].get<std::string>(), kMaximumTitleCharacters));
            return;
        case PageMessageKind::WebNavigate:
            if (from == process_.get()) navigate(std::move(message));  // not a page left for another
            return;
        case PageMessageKind::WebFocus:
            if (from == process_.get()) takeFocus(message.header);
            return;
        case PageMessageKind::WebElement: {
            if (elementQueries_.empty()) return;
            auto found = std::move(elementQueries_.front());
            elementQueries_.pop_front();
            if (!message.header.value("found", false)) return found(std::nullopt);
            found(CGRectMake(number(message.header, "x"), number(message.header, "y"), number(message.header, "width"),
                             number(message.header, "height")));
            return;
        }
        default: return;
    }
}

// A form's method is GET or POST, and only one that posts carries a body (within PageMessage::kMaximumFormBytes).
void WebPageView::navigate(PageMessage message) {
    const JSON& header = message.header;
    if (!navigate_ || !header.contains("address") || !header["address"].is_string()) return;
    Navigation navigation;
    navigation.address = header["address"].get<std::string>();
    navigation.method = header.value("method", "") == "POST" ? "POST" : "GET";
    navigation.form = header.contains("form") && header["form"].is_boolean() && header["form"].get<bool>();
    if (navigation.method == "POST") {
        if (message.payload.size() > PageMessage::kMaximumFormBytes) return;
        navigation.form = true;
        navigation.body = std::move(message.payload);
        if (header.contains("contentType") && header["contentType"].is_string())
            navigation.contentType = header["contentType"].get<std::string>();
    }
    navigation.byPerson = std::exchange(personActed_, false);
    navigate_(navigation);
}

void WebPageView::takeFrame(const JSON& header) {
    const auto index = static_cast<size_t>(number(header, "index", -1));
    if (static_cast<uint64_t>(number(header, "generation")) != generation_ || index >= buffers_.size()) return;
    if (!buffers_[index]) return;
    // The other buffer, shown until now, is the process's to draw into again.
    if (shownIndex_ && *shownIndex_ != index) {
        PageMessage returned(PageMessageKind::WebBufferReturned);
        returned.header["generation"] = generation_;
        returned.header["index"] = *shownIndex_;
        process_->tell(std::move(returned));
    }
    shownIndex_ = index;
    shown_ = buffers_[index];
    if (auto label = std::exchange(endedLabel_, nullptr)) label->removeFromSuperview();
    ++frames_;
    pageFrameShown_ = true;
    const PageState before = page_;
    page_ =
        PageState{number(header, "pageScale", 1), CGPointMake(number(header, "scrollX"), number(header, "scrollY"))};
    lead_.frameCame({before.scroll, before.scale}, {page_.scroll, page_.scale}, NSRunLoop::main().now());
    // The page before this one is no longer seen.
    if (previous_ && !pendingShow_) {
        previous_->end();
        previous_ = nullptr;
    }
}

void WebPageView::finishShow(PageMessage message) {
    Shown shown;
    shown.shown = message.kind == PageMessageKind::WebLoaded;
    if (shown.shown) {
        shownPage_ = true;
        if (message.header.contains("title") && message.header["title"].is_string())
            shown.title = cutToCharacters(message.header["title"].get<std::string>(), kMaximumTitleCharacters);
        shown.text = std::move(message.payload);
        if (previous_ && frames_ > 0) {
            previous_->end();
            previous_ = nullptr;
        }
    } else {
        process_->end();
        returnToPreviousPage();
    }
    if (auto handler = std::exchange(pendingShow_, nullptr)) handler(std::move(shown));
}

void WebPageView::processEnded(const PageProcess* from) {
    if (from == previous_.get()) {
        previous_ = nullptr;
        if (!pageFrameShown_ && shown_) showEnded();  // the page still seen ended
        return;
    }
    if (from != process_.get()) return;
    for (auto& query : std::exchange(elementQueries_, {})) query(std::nullopt);
    if (!pendingShow_) {
        process_ = nullptr;
        if (shownPage_) showEnded();
        return;
    }
    returnToPreviousPage();
    if (auto handler = std::exchange(pendingShow_, nullptr)) handler(Shown{});
}

// The page's process ended while its page was seen: no frame of it stays, as if it were alive; the view says that
// the page cannot be shown until another page's first frame comes.
void WebPageView::showEnded() {
    shown_ = nullptr;
    shownIndex_.reset();
    lead_.forget();
    pageFrameShown_ = false;
    if (!endedLabel_) {
        endedLabel_ = UILabel::create();
        endedLabel_->setText(PDFPagesView::kNotDrawnText);
        endedLabel_->setFont(UIFont::systemFontOfSize(15));
        endedLabel_->setTextColor(UIColor::grayColor());
        endedLabel_->setBackgroundColor(UIColor::whiteColor());
        endedLabel_->setTextAlignment(NSTextAlignment::Center);
        addSubview(endedLabel_);
    }
    endedLabel_->setFrame(bounds());
    setNeedsDisplay();
}

void WebPageView::findElement(const std::string& selector, std::function<void(std::optional<CGRect>)> found) {
    if (!process_ || process_->hasEnded()) return found(std::nullopt);
    elementQueries_.push_back(std::move(found));
    PageMessage query(PageMessageKind::WebElementFrame);
    query.header["selector"] = selector;
    process_->send(std::move(query));
}

std::optional<uint32_t> WebPageView::colorAtPoint(CGPoint point) const {
    if (!shown_ || bounds().size.width <= 0) return std::nullopt;
    cairo_surface_t* surface = shown_->surface();
    const double scale = shown_->width() / bounds().size.width;
    const int x = static_cast<int>(point.x * scale), y = static_cast<int>(point.y * scale);
    if (x < 0 || y < 0 || x >= shown_->width() || y >= shown_->height()) return std::nullopt;
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

void WebPageView::paintFrame(cairo_t* cr) const {
    cairo_save(cr);
    const double fit = bounds().size.width / shown_->width();
    cairo_scale(cr, fit, fit);
    cairo_set_source_surface(cr, shown_->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The frame, moved and scaled by the lead the view took on it: what the frame does not cover yet takes the colour of
// its edge the page comes from (most often the page's ground), and while the page only scrolls, the fixed boxes stay
// where the frame has them.
void WebPageView::drawPage(cairo_t* cr, CGRect area) const {
    if (!shown_) return;
    cairo_save(cr);
    cairo_rectangle(cr, area.origin.x, area.origin.y, area.size.width, area.size.height);
    cairo_clip(cr);
    const WebPageLead::Shift shift = pageShift();
    if (shift == WebPageLead::Shift{}) {
        paintFrame(cr);
        cairo_restore(cr);
        return;
    }
    const CGSize size = bounds().size;
    const bool scrolls = shift.ratio == 1;
    const CGPoint edge = CGPointMake(scrolls && shift.offset.x < 0 ? size.width - 1 : 0,
                                     scrolls && shift.offset.y < 0 ? size.height - 1 : 0);
    const uint32_t ground = colorAtPoint(edge).value_or(0xffffffff);
    cairo_set_source_rgb(cr, ((ground >> 16) & 0xff) / 255.0, ((ground >> 8) & 0xff) / 255.0, (ground & 0xff) / 255.0);
    cairo_paint(cr);
    cairo_save(cr);
    cairo_translate(cr, shift.offset.x, shift.offset.y);
    cairo_scale(cr, shift.ratio, shift.ratio);
    paintFrame(cr);
    cairo_restore(cr);
    if (scrolls) {
        for (const CGRect& box : lead_.fixedBoxes()) {
            cairo_save(cr);
            cairo_rectangle(cr, box.origin.x, box.origin.y, box.size.width, box.size.height);
            cairo_clip(cr);
            paintFrame(cr);
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);
}

void WebPageView::sendInput(const std::string& kind, CGPoint point, JSON more) {
    if (!process_ || process_->hasEnded()) return;
    personActed_ = true;
    PageMessage input(PageMessageKind::WebInput);
    input.header = std::move(more);
    input.header["kind"] = kind;
    input.header["x"] = point.x;
    input.header["y"] = point.y;
    process_->tell(std::move(input));
}

// A tap touches what is under the finger (and clicks it).
void WebPageView::endTrackingFromUser(CGPoint pointInView) {
    const bool tapped = isTracking() && isTouchNear(pointInView);
    UIControl::endTrackingFromUser(pointInView);
    if (tapped) sendInput("tap", pointInView);
}

// A drag is a touch that moves: the browser scrolls what it began on (the page, or a box of it) with the finger, and
// the view moves the page at once where it knows the step goes to the page.
bool WebPageView::beginDragFromUser(CGPoint startInView, bool) {
    if (!process_ || process_->hasEnded()) return false;
    stopThrow();
    dragPoint_ = startInView;
    dragAt_ = startInView;
    sendInput("touchStart", startInView);
    return true;
}

void WebPageView::dragFromUser(CGPoint translation) {
    dragAt_ = CGPointMake(dragAt_.x + translation.x, dragAt_.y + translation.y);
    sendInput("touchMove", dragAt_);
    if (pageFrameShown_ && lead_.step(dragPoint_, CGPointMake(-translation.x, -translation.y),
                                      {page_.scroll, page_.scale}, NSRunLoop::main().now())) {
        leadMoved();
        watchLead();
    }
}

// A page thrown moves on in steps, each drawn at once and sent to the browser as a wheel turn over where the drag
// began, until it rests or reaches its end.
void WebPageView::endDragFromUser(CGPoint velocity) {
    sendInput("touchEnd", dragAt_);
    if (!throw_.start(velocity, NSRunLoop::main().now())) return;
    thrownTo_ = lead_.shown({page_.scroll, page_.scale});
    throwEnd_ =
        pageFrameShown_ ? lead_.scrollEnd(dragPoint_, thrownTo_.scale, {page_.scroll, page_.scale}) : std::nullopt;
    std::weak_ptr<WebPageView> weakSelf = std::static_pointer_cast<WebPageView>(shared_from_this());
    throwTimer_ = NSRunLoop::main().schedule(
        UIScrollView::kFrameInterval,
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->throwStep();
        },
        UIScrollView::kFrameInterval);
}

// A step that reaches the page's end goes as far as the end, and the throw stops there.
void WebPageView::throwStep() {
    CGPoint step = throw_.step(NSRunLoop::main().now());
    if (throwEnd_) {
        const double scale = thrownTo_.scale;
        const CGPoint wanted = CGPointMake(thrownTo_.scroll.x + step.x / scale, thrownTo_.scroll.y + step.y / scale);
        const CGPoint to =
            CGPointMake(std::clamp(wanted.x, 0.0, throwEnd_->x), std::clamp(wanted.y, 0.0, throwEnd_->y));
        // (Stopped by the end of the way it mostly goes.)
        const bool vertical = std::fabs(step.y) >= std::fabs(step.x);
        const bool reachedEnd = vertical ? to.y != wanted.y : to.x != wanted.x;
        const CGPoint wantedStep = step;
        step = CGPointMake((to.x - thrownTo_.scroll.x) * scale, (to.y - thrownTo_.scroll.y) * scale);
        thrownTo_.scroll = to;
        if (reachedEnd) {
            // The browser's scroll may lag the view's by a step of the drag it is still taking: the last step goes a
            // screen past the end, where the browser stops the page.
            throw_.stop();
            const CGSize size = bounds().size;
            if (vertical) step.y += std::copysign(size.height, wantedStep.y);
            if (!vertical) step.x += std::copysign(size.width, wantedStep.x);
        }
    }
    if (std::fabs(step.x) >= 0.01 || std::fabs(step.y) >= 0.01) scrollStep(dragPoint_, step);
    if (!throw_.isMoving()) stopThrow();
}

void WebPageView::stopThrow() {
    throw_.stop();
    if (throwTimer_) NSRunLoop::main().cancel(throwTimer_);
    throwTimer_ = 0;
}

void WebPageView::setHighlighted(bool highlighted) {
    if (highlighted) stopThrow();
    UIControl::setHighlighted(highlighted);
}

// A double tap zooms a page that may zoom to twice its scale about the point, and one zoomed in back to the fit.
void WebPageView::doubleTapFromUser(CGPoint pointInView) {
    const auto limits = lead_.scaleLimits();
    if (!limits || !pageFrameShown_ || !process_) return;
    const double scale = page_.scale * pageShift().ratio;
    const double target = scale > limits->minimum * 1.2 ? limits->minimum : std::min(scale * 2, limits->maximum);
    if (std::fabs(target - scale) < 1e-3 * scale) return;
    zoomFromUser(pointInView, target / scale);
}

// The page tells where its focused field is: one the person tapped takes the window's typing; one that lost the focus
// gives it back.
void WebPageView::takeFocus(const JSON& header) {
    const bool person = header.value("person", false);
    if (!header.value("focused", false)) {
        focusedField_.reset();
        if (isFirstResponder()) resignFirstResponder();
        return;
    }
    if (!focusedField_ && !person) return;
    focusedField_ =
        CGRectMake(number(header, "x"), number(header, "y"), number(header, "width"), number(header, "height"));
    if (person && !isFirstResponder()) becomeFirstResponder();
}

bool WebPageView::insertTextFromUser(const std::string& text) {
    if (text.empty()) return false;
    return tellField(PageMessageKind::WebText, {{"text", text}});
}

bool WebPageView::setCompositionFromUser(const std::string& text) {
    return tellField(PageMessageKind::WebText, {{"text", text}, {"composition", true}});
}

bool WebPageView::pressKeyFromUser(Key key) {
    static const char* const names[] = {"Backspace", "Delete", "ArrowLeft", "ArrowRight", "ArrowUp",
                                        "ArrowDown", "Enter",  "Tab",       "Tab"};
    return tellField(PageMessageKind::WebKey,
                     {{"key", names[static_cast<size_t>(key)]}, {"shift", key == Key::BackTab}});
}

// Typing goes to the page only while a field of it has the focus, and the view is the window's first responder.
bool WebPageView::tellField(uint32_t kind, JSON header) {
    if (!hasFocusedField() || !isFirstResponder() || !process_ || process_->hasEnded()) return false;
    PageMessage message(kind);
    message.header = std::move(header);
    process_->tell(std::move(message));
    return true;
}

bool WebPageView::scrollFromUser(CGPoint pointInView, CGPoint delta) {
    if (!process_) return false;
    scrollStep(pointInView, delta);
    return true;
}

// A step goes to the browser and, where the view knows where it goes, moves the shown page at once; a lead no frame
// comes closer to in time is dropped.
void WebPageView::scrollStep(CGPoint point, CGPoint delta) {
    if (!process_ || process_->hasEnded()) return;
    sendInput("wheel", point, {{"dx", delta.x}, {"dy", delta.y}});
    // (Not while the page before this one still shows.)
    if (!pageFrameShown_ || !lead_.step(point, delta, {page_.scroll, page_.scale}, NSRunLoop::main().now())) return;
    leadMoved();
    watchLead();
}

// Looks at the lead every WebPageLead::kWaitSeconds while there is one.
void WebPageView::watchLead() {
    if (leadWatched_) return;
    leadWatched_ = true;
    std::weak_ptr<WebPageView> weakSelf = std::static_pointer_cast<WebPageView>(shared_from_this());
    dispatch_after(WebPageLead::kWaitSeconds, dispatch_get_main_queue(), [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        self->leadWatched_ = false;
        if (self->lead_.dropIfStale(NSRunLoop::main().now())) self->leadMoved();
        if (self->lead_.leads()) self->watchLead();
    });
}

void WebPageView::leadMoved() { ++leadMoves_; }

bool WebPageView::zoomFromUser(CGPoint pointInView, double factor) {
    if (!process_) return false;
    sendInput("pinch", pointInView, {{"scale", factor}});
    if (pageFrameShown_ && lead_.zoom(pointInView, factor, {page_.scroll, page_.scale}, NSRunLoop::main().now())) {
        leadMoved();
        watchLead();
    }
    return true;
}
