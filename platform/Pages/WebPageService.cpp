#include "WebPageService.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "CommonCharacters.h"
#include "PageLimits.h"
#include "PageServer.h"
#include "UIKit/SharedPixels.h"
#include "UIKit/WebPageStyleSheets.h"
#include "UIKit/WebPageView.h"
#include "WebPageCharset.h"
#include "WebPageGeometry.h"
#include "WebPageLayout.h"
#include "WebPageShape.h"
#include "WebPageText.h"

namespace {

constexpr double kLargestWidth = 100'000;

double numberOf(const JSON& header, const char* key, double fallback, double lowest, double highest) {
    if (!header.contains(key) || !header[key].is_number()) return fallback;
    const double value = header[key].get<double>();
    return std::isfinite(value) ? std::clamp(value, lowest, highest) : fallback;
}

std::string stringOf(const JSON& header, const char* key) {
    return header.contains(key) && header[key].is_string() ? header[key].get<std::string>() : "";
}

// What a first page meets: headings, bold and small text, links, lists, a table, Latin and Chinese text.
const char* const kWarmingPage =
    "<html><head><title>页</title></head><body><h1>帮助中心 Help</h1><h2>项目</h2><h3>进展</h3>"
    "<p>如何捐款？在项目详情页点击<b>我要捐款</b>，选择金额。The fund reports 2024-05-01; <a href=\"/a\">read</a>.</p>"
    "<ul><li>善款去了哪里？</li></ul><ol><li>一</li></ol><table><tr><td>收入</td><td>100 元</td></tr></table>"
    "<p style=\"font-size:12px;color:#888\"><i>small</i> 小字</p></body></html>";

// The common characters are met a hundred at a time (about 9 ms each), so that a page that comes waits little.
constexpr size_t kCharactersPerStep = 100;

// Where `count` characters after `from` end in UTF-8 `text`.
size_t offsetAfterCharacters(std::string_view text, size_t from, size_t count) {
    size_t end = from;
    for (size_t n = 0; n < count && end < text.size(); ++n) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return end;
}

// The part of the page from `top` (page points) down, on white, as large as the surface.
void drawBand(const WebPageLayout& page, cairo_surface_t* surface, double pixelScale, double top) {
    const double width = cairo_image_surface_get_width(surface) / pixelScale;
    const double height = cairo_image_surface_get_height(surface) / pixelScale;
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, pixelScale, pixelScale);
    cairo_translate(cr, 0, -top);
    page.draw(cr, CGRectMake(0, top, width, height));
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

}  // namespace

// A process is started ahead of need: it reads, lays out and draws a small page at the screen's scale before a
// real one comes, so that its fonts, glyph caches, the engine's style sheet and the text reader are ready. While it
// still waits, it meets the common characters too (warmCommonCharacters).
void WebPageService::warmUp() {
    const std::string text = WebPageCharset::toUTF8(kWarmingPage, std::nullopt, true);
    WebPageText::of(text, "text/html");
    layOutAndDraw(text);
}

void WebPageService::layOutAndDraw(const std::string& page) {
    auto layout = WebPageLayout::make({page, "", 375, 667, {}});
    if (!layout) return;
    constexpr double kScale = 2;
    constexpr double kBandHeight = WebPageView::kBandHeight;  // the app's bands
    cairo_surface_t* band =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(375 * kScale), int(kBandHeight * kScale));
    for (double top = 0; top < layout->height(); top += kBandHeight) drawBand(*layout, band, kScale, top);
    cairo_surface_destroy(band);
}

// The next step of the common characters, until a page comes: its glyphs are what count then.
bool WebPageService::warmCommonCharacters() {
    const std::string_view characters(kCommonCharacters);
    if (pageCame_ || warmedCharacters_ >= characters.size()) return false;
    const size_t end = offsetAfterCharacters(characters, warmedCharacters_, kCharactersPerStep);
    layOutAndDraw("<p>" + std::string(characters.substr(warmedCharacters_, end - warmedCharacters_)) + "</p>");
    warmedCharacters_ = end;
    return warmedCharacters_ < characters.size();
}

WebPageService::WebPageService(PageServer& server) : server_(server) {
    constexpr auto kLayout = ProcessorAllowance::Work::Layout;
    server.on(
        PageMessageKind::WebLoad, [this](PageMessage request) { load(std::move(request)); }, kLayout);
    server.on(
        PageMessageKind::WebResize, [this](PageMessage request) { resize(std::move(request)); }, kLayout);
    server.on(PageMessageKind::WebPicture, [this](PageMessage request) { picture(std::move(request)); });
    server.on(PageMessageKind::WebDraw, [this](PageMessage request) { draw(std::move(request)); });
    server.on(PageMessageKind::WebPrepare, [this](PageMessage request) { prepare(std::move(request)); });
    server.on(PageMessageKind::WebStyleSheet, [this](PageMessage request) { styleSheet(std::move(request)); });
    server.on(PageMessageKind::WebStyleSheetsLate,
              [this](PageMessage request) { styleSheetsLate(std::move(request)); });
    server.setIdleHandler([this] { layOutWaiting(); });
    server.setBackgroundWork([this] { return warmCommonCharacters(); });
    warmUp();
}

WebPageService::~WebPageService() = default;

void WebPageService::takeSizes(const JSON& header) {
    width_ = numberOf(header, "width", width_, 0, kLargestWidth);
    viewportHeight_ = numberOf(header, "viewportHeight", viewportHeight_, 0, kLargestWidth);
    if (header.contains("scalesToFit") && header["scalesToFit"].is_boolean())
        scalesToFit_ = header["scalesToFit"].get<bool>();
}

void WebPageService::load(PageMessage request) {
    pageCame_ = true;
    const JSON& header = request.header;
    takeSizes(header);
    screenScale_ = numberOf(header, "screenScale", 1, 1, 4);
    baseAddress_ = stringOf(header, "base");
    const std::string mimeType = stringOf(header, "mimeType");
    std::optional<std::string> charset;
    if (header.contains("charset") && header["charset"].is_string()) charset = header["charset"].get<std::string>();
    const std::string text = WebPageCharset::toUTF8(request.payload, charset, mimeType != "text/plain");
    request.payload.clear();
    WebPageText read = WebPageText::of(text, mimeType);
    title_ = std::move(read.title);
    text_ = std::move(read.text);
    markup_ = WebPageText::markupOf(text, mimeType);
    // A page past the bounds of one page fails now rather than at the process's limits; it is never laid out.
    loaded_ = WebPageShape::of(markup_).withinBounds;
    if (!loaded_) {
        markup_.clear();
        layout_.reset();
    }
    ++waitingRequests_;
    if (!loaded_ || !layOut()) return answerFailure(std::exchange(waitingRequests_, 0));
    JSON wanted = newlyWantedSheets();
    if (wanted.empty()) return answerLoad();
    loadWaitsForSheets_ = true;
    PageMessage answer(PageMessageKind::WebStyleSheets);
    answer.header["sheets"] = std::move(wanted);
    server_.answer(std::move(answer), std::exchange(waitingRequests_, 0));
}

// The load's layout answers what came while it waited (or the load itself); the draws asked meanwhile follow it.
void WebPageService::answerLoad() {
    loadWaitsForSheets_ = false;
    loadGeneration_ = generation_;
    answerLayout(std::exchange(waitingRequests_, 0), true);
    for (PageMessage& draw : std::exchange(drawsWaiting_, {})) this->draw(std::move(draw));
}

void WebPageService::resize(PageMessage request) {
    takeSizes(request.header);
    if (loadWaitsForSheets_) {
        ++waitingRequests_;
        sheetsChanged_ = true;
        return;
    }
    if (!loaded_ || !layOut()) return answerFailure(1 + std::exchange(waitingRequests_, 0));
    answerLayout(1 + std::exchange(waitingRequests_, 0), false);
}

// Decoded now, laid out once no request waits: the pictures that come together make one layout.
void WebPageService::picture(PageMessage request) {
    const double drawnWidth = std::max(width_, layout_ ? layout_->contentWidth() : 0.0);
    const int maxPixelWidth = static_cast<int>(std::ceil(std::min(drawnWidth * screenScale_, 1e6)));
    if (images_.add(stringOf(request.header, "address"), request.payload, maxPixelWidth)) imagesChanged_ = true;
    ++waitingRequests_;
}

// Only a sheet the page asked for is taken, once.
void WebPageService::styleSheet(PageMessage request) {
    ++waitingRequests_;
    const std::string address = stringOf(request.header, "address");
    if (!askedSheets_.contains(address) || sheets_.settled(address)) return;
    if (request.header.value("failed", false) == true || request.payload.size() > WebPageStyleSheets::kMaximumBytes) {
        sheets_.fail(address);
        return;
    }
    sheets_.add(address, request.payload);
    sheetsChanged_ = true;
}

void WebPageService::styleSheetsLate(PageMessage) {
    ++waitingRequests_;
    sheetsLate_ = true;
}

bool WebPageService::sheetsPending() const {
    return std::any_of(askedSheets_.begin(), askedSheets_.end(),
                       [&](const std::string& address) { return !sheets_.settled(address); });
}

// The sheets of the latest layout not asked for before, within the count a page may name.
JSON WebPageService::newlyWantedSheets() {
    JSON wanted = JSON::array();
    if (!layout_) return wanted;
    for (const std::string& address : layout_->wantedStyleSheets()) {
        if (askedSheets_.size() >= WebPageStyleSheets::kMaximumSheets) break;
        if (address.size() <= WebPageGeometry::kMaximumAddressBytes && askedSheets_.insert(address).second)
            wanted.push_back(address);
    }
    return wanted;
}

// While the load waits, each layout finds the sheets the ones that came import; the load is answered once nothing
// is awaited, the app says the rest are late, or another layout might pass the page's layout time. Something that
// came since is always answered with it.
void WebPageService::finishWaitingLoad() {
    if (waitingRequests_ == 0) return;
    const bool mayLayOut = 2 * lastLayoutSeconds_ <= server_.layoutSecondsLeft();
    if (sheetsChanged_ && mayLayOut) {
        if (!layOut()) {
            loadWaitsForSheets_ = false;
            answerFailure(std::exchange(waitingRequests_, 0));
            for (PageMessage& draw : std::exchange(drawsWaiting_, {})) this->draw(std::move(draw));
            return;
        }
        JSON wanted = sheetsLate_ ? JSON::array() : newlyWantedSheets();  // late: the load's layout names them
        if (!wanted.empty()) {
            PageMessage answer(PageMessageKind::WebStyleSheets);
            answer.header["sheets"] = std::move(wanted);
            server_.answer(std::move(answer), std::exchange(waitingRequests_, 0));
            return;
        }
    }
    if (sheetsPending() && !sheetsLate_ && mayLayOut) return;
    answerLoad();
}

// A layout for pictures and sheets is left out when it might take the page past its layout time: the page stays as
// it is laid out rather than its process being ended by the kernel.
void WebPageService::layOutWaiting() {
    if (loadWaitsForSheets_) return finishWaitingLoad();
    if (waitingRequests_ == 0) return;
    const uint32_t answers = std::exchange(waitingRequests_, 0);
    if (!(imagesChanged_ || sheetsChanged_) || !loaded_ || 2 * lastLayoutSeconds_ > server_.layoutSecondsLeft()) {
        answerLayout(answers, false);  // the layout as it is
        return;
    }
    if (layOut())
        answerLayout(answers, false);
    else
        answerFailure(answers);
}

bool WebPageService::layOut() {
    const double started = PageLimits::processorSecondsUsed();
    imagesChanged_ = false;
    sheetsChanged_ = false;
    layout_.reset();  // its memory goes before the next one takes its own
    WebPageLayout::Request request{markup_, baseAddress_, width_, viewportHeight_, images_.all(), &sheets_};
    layout_ = WebPageLayout::make(request);
    if (layout_ && scalesToFit_ && width_ > 0 && layout_->contentWidth() > width_ + 1) {
        request.width = std::min(layout_->contentWidth(), width_ / WebPageView::kMinimumScale);
        layout_.reset();
        layout_ = WebPageLayout::make(request);
    }
    ++generation_;
    lastLayoutSeconds_ = PageLimits::processorSecondsUsed() - started;
    return layout_ != nullptr;
}

void WebPageService::answerLayout(uint32_t answers, bool loaded) {
    if (!layout_) return answerFailure(answers);
    PageMessage answer(PageMessageKind::WebLayout);
    JSON geometry = WebPageGeometry::of(*layout_);
    JSON& header = answer.header;
    header["generation"] = generation_;
    header["layoutWidth"] = layout_->width();
    header["contentWidth"] = layout_->contentWidth();
    header["height"] = layout_->height();
    header["links"] = std::move(geometry["links"]);
    header["elements"] = std::move(geometry["elements"]);
    header["pictures"] = std::move(geometry["pictures"]);
    header["sheets"] = newlyWantedSheets();
    if (loaded) {
        header["loaded"] = true;
        header["title"] = title_;
        answer.payload = text_;
    }
    server_.answer(std::move(answer), answers);
}

void WebPageService::answerFailure(uint32_t answers) {
    PageMessage answer(PageMessageKind::WebFailed);
    answer.header["reason"] = "no layout";
    server_.answer(std::move(answer), answers);
}

bool WebPageService::drawsAhead(const JSON& header, double top) const {
    const double askedWidth = numberOf(header, "layoutWidth", -1, -1, kLargestWidth);
    return generation_ == loadGeneration_ && top < layout_->height() && std::abs(askedWidth - layout_->width()) < 0.5;
}

// A band asked with the load is drawn when the load's layout has the width it was asked at (a page that scales to
// fit and was laid out wider is drawn again at its scale) and the band lies on the page; its answer says it was
// asked ahead and carries that layout's generation.
void WebPageService::draw(PageMessage request) {
    if (loadWaitsForSheets_) return drawsWaiting_.push_back(std::move(request));
    const JSON& header = request.header;
    const bool ahead = header.value("ahead", false) == true;
    PageMessage answer(PageMessageKind::WebDrawn);
    answer.header["generation"] = ahead ? JSON(generation_) : header.value("generation", JSON(0));
    answer.header["index"] = header.value("index", JSON(0));
    if (ahead) answer.header["ahead"] = true;
    const int width = static_cast<int>(numberOf(header, "pixelWidth", 0, 0, SharedPixels::kMaximumSide));
    const int height = static_cast<int>(numberOf(header, "pixelHeight", 0, 0, SharedPixels::kMaximumSide));
    const double pixelScale = numberOf(header, "pixelScale", 1, 0.01, 16);
    const double top = numberOf(header, "top", 0, 0, 1e9);
    const bool current = layout_ && (ahead ? drawsAhead(header, top)
                                           : numberOf(header, "generation", -1, -1, 1e18) == double(generation_));
    SharedPixels* pixels = nullptr;
    if (current && !request.descriptors.empty())
        pixels = bandMappings_.open(std::move(request.descriptors.front()), width, height);
    if (pixels != nullptr) drawBand(*layout_, pixels->surface(), pixelScale, top);
    answer.header["drawn"] = pixels != nullptr;
    server_.answer(std::move(answer));
}

// Band memory for the page to come, each buffer {pixelWidth, pixelHeight} with its descriptor in turn.
void WebPageService::prepare(PageMessage request) {
    const JSON& header = request.header;
    if (header.contains("bands") && header["bands"].is_array()) {
        for (size_t i = 0; i < header["bands"].size() && i < request.descriptors.size(); ++i) {
            const JSON& band = header["bands"][i];
            const int width = static_cast<int>(numberOf(band, "pixelWidth", 0, 0, SharedPixels::kMaximumSide));
            const int height = static_cast<int>(numberOf(band, "pixelHeight", 0, 0, SharedPixels::kMaximumSide));
            bandMappings_.prepare(std::move(request.descriptors[i]), width, height);
        }
    }
    server_.answer(PageMessage(PageMessageKind::WebPrepared));
}
