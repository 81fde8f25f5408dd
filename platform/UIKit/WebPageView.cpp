#include "WebPageView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/StringHelpers.h"
#include "PageProcess.h"
#include "SpareBandMemory.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "WebPageStyleSheets.h"

namespace {

// Numbers from the page process are read within what a page can be.
constexpr double kLargestCoordinate = 1e7;

double numberIn(const JSON& object, const char* key) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_number()) return 0;
    const double value = object[key].get<double>();
    return std::isfinite(value) ? std::clamp(value, -kLargestCoordinate, kLargestCoordinate) : 0;
}

std::string titleIn(const JSON& header) {
    if (!header.contains("title") || !header["title"].is_string()) return "";
    return prefixOfCharacters(header["title"].get_ref<const std::string&>(), WebPageView::kMaximumTitleCharacters);
}

std::optional<CGRect> rectangleOf(const JSON& value) {
    if (!value.is_array() || value.size() < 4) return std::nullopt;
    double parts[4];
    for (size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number()) return std::nullopt;
        parts[i] = std::clamp(value[i].get<double>(), -kLargestCoordinate, kLargestCoordinate);
        if (!std::isfinite(parts[i])) return std::nullopt;
    }
    return CGRectMake(parts[0], parts[1], parts[2], parts[3]);
}

int pixelWidthOf(double width, double pixelScale) {
    return std::clamp(static_cast<int>(std::ceil(width * pixelScale)), 1, SharedPixels::kMaximumSide);
}

// The height in page points of a band `pixelWidth` wide at the scales.
double bandHeightOf(int pixelWidth, double pageScale, double pixelScale) {
    return std::min(WebPageView::kBandHeight / pageScale, WebPageView::kBandPixels / pixelWidth / pixelScale);
}

}  // namespace

WebPageView::WebPageView(CGRect frame) : UIView(frame) {
    SpareBandMemory::install();
    addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
        [this](UIGestureRecognizer& recognizer) { handleTap(recognizer.locationInView(this)); }));
}

WebPageView::~WebPageView() { endProcess(); }

std::shared_ptr<WebPageView> WebPageView::create(CGRect frame) { return std::make_shared<WebPageView>(frame); }

pid_t WebPageView::processID() const { return process_ && !process_->hasEnded() ? process_->pid() : -1; }

void WebPageView::showHTML(const std::string& html, const std::string& baseAddress, double width, ShowHandler shown) {
    showPage(Page{html, "text/html", "utf-8", baseAddress}, width, std::move(shown));
}

void WebPageView::showPage(Page page, double width, ShowHandler shown) {
    endProcess();  // the page before is left: what it drew stays until this one is laid out
    pendingShow_ = std::move(shown);
    width_ = sentWidth_ = width;
    sentScalesToFit_ = scalesToFit_;
    askedImages_.clear();
    askedStyleSheets_.clear();
    loadWaitsForStyleSheets_ = styleSheetWaitSet_ = false;
    process_ = PageProcess::start();
    std::weak_ptr<WebPageView> weakSelf = std::static_pointer_cast<WebPageView>(shared_from_this());
    process_->setMessageHandler([weakSelf](PageMessage message) {
        if (auto self = weakSelf.lock()) self->receive(std::move(message));
    });
    process_->setEndHandler([weakSelf](const PageProcess::End&) {
        if (auto self = weakSelf.lock()) self->processEnded();
    });
    PageMessage request(PageMessageKind::WebLoad);
    request.header["base"] = page.baseAddress;
    request.header["mimeType"] = page.mimeType;
    if (page.charset) request.header["charset"] = *page.charset;
    request.header["width"] = width;
    request.header["viewportHeight"] = viewportHeight_;
    request.header["scalesToFit"] = scalesToFit_;
    request.header["screenScale"] = UIScreen::mainScreen()->scale();
    request.payload = std::move(page.body);
    process_->send(std::move(request));
    awaitingLayout_ = true;
    askForFirstScreen(width, SpareBandMemory::take(*process_));
    shownAt_ = NSRunLoop::main().now();
}

// The first screen's bands go with the load, as they are when the page fits the width (most pages): the process
// draws them right after the layout rather than when the layout has come here and they have been asked for.
void WebPageView::askForFirstScreen(double width, std::vector<BandMemory> memory) {
    if (width <= 0 || viewportHeight_ <= 0) return;
    WebPageBands::Geometry expected;
    expected.pixelScale = UIScreen::mainScreen()->scale();
    expected.pixelWidth = pixelWidthOf(width, expected.pixelScale);
    expected.bandHeight = bandHeightOf(expected.pixelWidth, 1, expected.pixelScale);
    auto requests =
        bands_.requestAhead(expected, CGRectMake(0, 0, width, viewportHeight_), kBandsAsked, std::move(memory));
    if (requests.empty()) return;
    SpareBandMemory::remember(expected.pixelWidth, expected.pixelHeight(), requests.size());
    for (auto& request : requests) {
        request.header["layoutWidth"] = width;
        process_->send(std::move(request));
    }
}

void WebPageView::cancelShow() {
    if (!pendingShow_) return;
    pendingShow_ = nullptr;
    endProcess();
}

void WebPageView::endProcess() {
    if (process_) process_->end();
    process_ = nullptr;
    awaitingLayout_ = false;
    bands_.dropAhead();
}

void WebPageView::layoutToWidth(double width) {
    if (width == width_) return;
    width_ = width;
    resizeIfWanted();
}

void WebPageView::setScalesToFit(bool scales) {
    if (scales == scalesToFit_) return;
    scalesToFit_ = scales;
    resizeIfWanted();
}

void WebPageView::setViewportHeight(double height) { viewportHeight_ = height; }

void WebPageView::setPicture(const std::string& absoluteAddress, std::string bytes) {
    if (!process_ || process_->hasEnded()) return;
    PageMessage request(PageMessageKind::WebPicture);
    request.header["address"] = absoluteAddress;
    request.payload = std::move(bytes);
    process_->send(std::move(request));
}

void WebPageView::setStyleSheet(const std::string& absoluteAddress, std::optional<std::string> bytes) {
    if (!process_ || process_->hasEnded()) return;
    PageMessage request(PageMessageKind::WebStyleSheet);
    request.header["address"] = absoluteAddress;
    if (bytes)
        request.payload = std::move(*bytes);
    else
        request.header["failed"] = true;
    process_->send(std::move(request));
}

// Each sheet once, at most as many as a page may name.
void WebPageView::askForStyleSheets(const JSON& header) {
    if (!header.contains("sheets") || !header["sheets"].is_array()) return;
    for (const JSON& address : header["sheets"]) {
        if (!address.is_string() || askedStyleSheets_.size() >= WebPageStyleSheets::kMaximumSheets) continue;
        if (!askedStyleSheets_.insert(address.get<std::string>()).second) continue;
        if (styleSheetLoader_)
            styleSheetLoader_(address.get<std::string>());
        else
            setStyleSheet(address.get<std::string>(), std::nullopt);
    }
}

// The page's first layout waits for its sheets until kStyleSheetWait after it was shown.
void WebPageView::waitForStyleSheets() {
    if (std::exchange(styleSheetWaitSet_, true)) return;
    std::weak_ptr<WebPageView> weakSelf = std::static_pointer_cast<WebPageView>(shared_from_this());
    std::weak_ptr<PageProcess> shownProcess = process_;
    const double left = std::max(0.0, shownAt_ + kStyleSheetWait - NSRunLoop::main().now());
    dispatch_after(left, dispatch_get_main_queue(), [weakSelf, shownProcess] {
        auto self = weakSelf.lock();
        if (self && self->process_ && self->process_ == shownProcess.lock()) self->stopWaitingForStyleSheets();
    });
}

void WebPageView::stopWaitingForStyleSheets() {
    if (!loadWaitsForStyleSheets_ || process_->hasEnded()) return;
    loadWaitsForStyleSheets_ = false;
    process_->send(PageMessage(PageMessageKind::WebStyleSheetsLate));
}

// One layout asked at a time: a width that changes meanwhile is asked for when it ends.
void WebPageView::resizeIfWanted() {
    if (awaitingLayout_ || !process_ || process_->hasEnded() || !layout_) return;
    if (width_ == sentWidth_ && scalesToFit_ == sentScalesToFit_) return;
    sendResize();
}

void WebPageView::sendResize() {
    sentWidth_ = width_;
    sentScalesToFit_ = scalesToFit_;
    PageMessage request(PageMessageKind::WebResize);
    request.header["width"] = width_;
    request.header["viewportHeight"] = viewportHeight_;
    request.header["scalesToFit"] = scalesToFit_;
    process_->send(std::move(request));
    awaitingLayout_ = true;
}

void WebPageView::receive(PageMessage message) {
    switch (message.kind) {
        case PageMessageKind::WebLayout: return takeLayout(std::move(message));
        case PageMessageKind::WebFailed: endProcess(); return failShow();
        case PageMessageKind::WebStyleSheets:
            loadWaitsForStyleSheets_ = true;
            askForStyleSheets(message.header);
            return waitForStyleSheets();
        case PageMessageKind::WebDrawn:
            bands_.arrived(static_cast<uint64_t>(numberIn(message.header, "generation")),
                           static_cast<int>(numberIn(message.header, "index")),
                           message.header.value("drawn", false) == true, message.header.value("ahead", false) == true);
            return askForBands(visibleArea());
        default: return;
    }
}

void WebPageView::processEnded() {
    process_ = nullptr;
    awaitingLayout_ = false;
    bands_.dropAhead();
    failShow();
}

void WebPageView::failShow() {
    if (auto shown = std::exchange(pendingShow_, nullptr)) shown(Shown{});
}

void WebPageView::takeLayout(PageMessage message) {
    const JSON& header = message.header;
    const bool newPage = header.value("loaded", false) == true;
    if (newPage) {
        bands_.reset();
        loadWaitsForStyleSheets_ = false;
    }
    awaitingLayout_ = false;
    Layout layout;
    layout.generation = static_cast<uint64_t>(std::max(0.0, numberIn(header, "generation")));
    layout.layoutWidth = std::max(0.0, numberIn(header, "layoutWidth"));
    layout.contentWidth = std::max(layout.layoutWidth, numberIn(header, "contentWidth"));
    layout.height = std::max(0.0, numberIn(header, "height"));
    if (header.contains("links") && header["links"].is_array()) {
        for (const JSON& link : header["links"]) {
            auto frame = rectangleOf(link);
            if (frame && link.size() >= 5 && link[4].is_string())
                layout.links.push_back(Link{*frame, link[4].get<std::string>()});
        }
    }
    if (header.contains("elements") && header["elements"].is_object()) {
        for (const auto& [key, value] : header["elements"].items()) {
            if (auto frame = rectangleOf(value)) layout.elements[key] = *frame;
        }
    }
    layout_ = std::move(layout);
    placePage();
    if (newPage) bands_.adoptAhead();
    if (header.contains("pictures") && header["pictures"].is_array()) {
        for (const JSON& address : header["pictures"]) {
            if (address.is_string() && askedImages_.insert(address.get<std::string>()).second && imageLoader_)
                imageLoader_(address.get<std::string>());
        }
    }
    askForStyleSheets(header);
    if (newPage) {
        if (auto shown = std::exchange(pendingShow_, nullptr))
            shown(Shown{true, titleIn(header), std::move(message.payload)});
    }
    if (laidOut_) laidOut_();
    resizeIfWanted();
    askForBands(visibleArea());
}

// The view is the whole page in its own points; a page wider than the width, scaling to fit, is drawn
// smaller to the width (at least at kMinimumScale).
void WebPageView::placePage() {
    const double pageWidth = layout_->contentWidth;
    const bool fits = !scalesToFit_ || width_ <= 0 || pageWidth <= width_ + 1;
    scale_ = fits ? 1 : std::max(kMinimumScale, width_ / pageWidth);
    const double shownWidth = fits ? layout_->layoutWidth : pageWidth;
    const CGRect frame = this->frame();
    setTransform(CGAffineTransformMakeScale(scale_, scale_));
    setFrame(CGRectMake(frame.origin.x, frame.origin.y, shownWidth * scale_, layout_->height * scale_));
    updateBandGeometry();
}

void WebPageView::updateBandGeometry() {
    const double pixelScale = scale_ * UIScreen::mainScreen()->scale();
    const double shownWidth = std::max(layout_->layoutWidth, scale_ < 1 ? layout_->contentWidth : 0.0);
    WebPageBands::Geometry geometry;
    geometry.generation = layout_->generation;
    geometry.pixelScale = pixelScale;
    geometry.pixelWidth = pixelWidthOf(shownWidth, pixelScale);
    geometry.bandHeight = bandHeightOf(geometry.pixelWidth, scale_, pixelScale);
    geometry.pageHeight = layout_->height;
    bands_.setGeometry(geometry);
}

// The part of the page its scroll view shows (the first screen when it is in none).
CGRect WebPageView::visibleArea() const {
    auto parent = superview();
    const double height = parent ? parent->bounds().size.height : viewportHeight_;
    const double top = parent ? parent->bounds().origin.y - frame().origin.y : 0;
    return CGRectMake(0, std::max(0.0, top) / scale_, bounds().size.width, std::max(height, 1.0) / scale_);
}

void WebPageView::askForBands(CGRect area) const {
    if (!process_ || process_->hasEnded() || !layout_) return;
    for (int index : bands_.missing(area, kBandsAsked)) {
        if (auto request = bands_.request(index)) process_->send(std::move(*request));
    }
}

std::optional<CGRect> WebPageView::frameOfElement(const std::string& selector) const {
    if (!layout_) return std::nullopt;
    auto found = layout_->elements.find(selector);
    if (found == layout_->elements.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> WebPageView::linkAtPoint(CGPoint point) const {
    if (!layout_) return std::nullopt;
    for (const Link& link : layout_->links) {
        if (CGRectContainsPoint(link.frame, point)) return link.address;
    }
    return std::nullopt;
}

void WebPageView::handleTap(CGPoint point) {
    if (!linkTapped_) return;
    if (auto address = linkAtPoint(point)) linkTapped_(*address);
}

void WebPageView::drawPage(cairo_t* cr, CGRect area) const {
    if (!layout_ || cr == nullptr) return;
    bands_.draw(cr, area);
    askForBands(area);
}
