#include "PDFDocumentProcess.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

#include "Foundation/Dispatch.h"
#include "Foundation/Numbers.h"
#include "PageProcess.h"
#include "SharedPixels.h"
#include "UIImage.h"

namespace {

// A finite number of the answer's header, else nothing (the page process is not trusted).
std::optional<double> headerNumber(const JSON& header, const char* key) {
    auto found = header.find(key);
    if (found == header.end() || !found->is_number()) return std::nullopt;
    const double value = found->get<double>();
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// The pages' sizes of an opened document: [[width, height], ...] in points, each side finite and above 0.
std::vector<CGSize> pageSizesOf(const JSON& header) {
    auto pages = header.find("pages");
    if (pages == header.end() || !pages->is_array()) return {};
    std::vector<CGSize> sizes;
    for (const JSON& page : *pages) {
        if (sizes.size() == PDFDocumentProcess::kMaximumPages) break;
        if (!page.is_array() || page.size() != 2 || !page[0].is_number() || !page[1].is_number()) return {};
        const double width = page[0].get<double>(), height = page[1].get<double>();
        sizes.push_back(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0
                            ? CGSizeMake(width, height)
                            : CGSizeZero);
    }
    return sizes;
}

// The pages' sizes with each page of no size given its neighbour's (the page before it, else the first page after
// it with a size), so that it shows white in its place; nothing when no page has a size.
std::vector<CGSize> withNeighbourSizes(std::vector<CGSize> sizes) {
    const auto hasSize = [](CGSize size) { return size.width > 0; };
    auto sized = std::find_if(sizes.begin(), sizes.end(), hasSize);
    if (sized == sizes.end()) return {};
    CGSize neighbour = *sized;
    for (CGSize& size : sizes) {
        size = hasSize(size) ? size : neighbour;
        neighbour = size;
    }
    return sizes;
}

// The drawn pixels, copied out of the shared memory into a picture of their own.
std::shared_ptr<UIImage> pictureOf(const SharedPixels& pixels, double scale) {
    cairo_surface_flush(pixels.surface());
    const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(pixels.surface()));
    std::vector<uint32_t> argb(data, data + pixels.bytes() / 4);
    return std::make_shared<UIImage>(pixels.width(), pixels.height(), std::move(argb), scale);
}

}  // namespace

std::shared_ptr<PDFDocumentProcess> PDFDocumentProcess::open(std::string bytes, std::function<void()> opened,
                                                             std::function<void()> failed) {
    std::shared_ptr<PDFDocumentProcess> document(new PDFDocumentProcess(std::move(opened), std::move(failed)));
    document->start(std::move(bytes));
    return document;
}

PDFDocumentProcess::PDFDocumentProcess(std::function<void()> opened, std::function<void()> failed)
    : opened_(std::move(opened)), failed_(std::move(failed)) {}

PDFDocumentProcess::~PDFDocumentProcess() {
    if (process_) process_->end();
}

void PDFDocumentProcess::start(std::string bytes) {
    process_ = PageProcess::start();
    std::weak_ptr<PDFDocumentProcess> weak = weak_from_this();
    process_->setMessageHandler([weak](PageMessage answer) {
        if (auto self = weak.lock()) self->receive(std::move(answer));
    });
    process_->setEndHandler([weak](const PageProcess::End&) {
        if (auto self = weak.lock()) self->fail();
    });
    PageMessage request{PageMessageKind::PDFOpen};
    request.payload = std::move(bytes);
    process_->send(std::move(request));
}

CGSize PDFDocumentProcess::pageSize(int index) const {
    if (index < 0 || index >= pageCount()) return CGSizeZero;
    return pageSizes_[static_cast<size_t>(index)];
}

bool PDFDocumentProcess::hasFailedToDraw(int index) const {
    return index >= 0 && static_cast<size_t>(index) < pageFailed_.size() && pageFailed_[static_cast<size_t>(index)];
}

int PDFDocumentProcess::processId() const { return process_ && !process_->hasEnded() ? process_->pid() : -1; }

std::pair<int, int> PDFDocumentProcess::pixelSizeOf(CGSize page, double width, double scale) {
    if (!(page.width > 0) || !(page.height > 0) || !(width > 0) || !(scale > 0)) return {0, 0};
    // Pixels per page point, kept within the image size limit.
    const double limit = SharedPixels::kMaximumSide;
    const double factor = std::min({width * scale / page.width, limit / page.width, limit / page.height});
    return {std::max(1, saturatingCast<int>(std::round(page.width * factor))),
            std::max(1, saturatingCast<int>(std::round(page.height * factor)))};
}

uint64_t PDFDocumentProcess::drawPage(int index, double width, double scale, PageHandler handler) {
    if (!isOpen()) return 0;
    const auto [pixelWidth, pixelHeight] = pixelSizeOf(pageSize(index), width, scale);
    if (pixelWidth == 0) return 0;
    waiting_.push_back(Draw{++lastRequest_, index, pixelWidth, pixelHeight, scale, std::move(handler), {}});
    sendNextDraw();
    return lastRequest_;
}

void PDFDocumentProcess::cancel(uint64_t request) {
    std::erase_if(waiting_, [request](const Draw& draw) { return draw.request == request; });
    if (drawing_ && drawing_->request == request) drawing_->handler = nullptr;  // its answer is dropped
}

void PDFDocumentProcess::sendNextDraw() {
    if (drawing_ || waiting_.empty() || hasFailed_) return;
    drawing_ = std::move(waiting_.front());
    waiting_.pop_front();
    drawing_->pixels = SharedPixels::create(drawing_->pixelWidth, drawing_->pixelHeight);
    UniqueFd handedOver = drawing_->pixels ? drawing_->pixels->descriptor() : UniqueFd();
    if (!handedOver.valid()) {
        // No shared memory for it now: the page stays white, and the next is asked for.
        auto draw = std::exchange(drawing_, std::nullopt);
        if (draw->handler) draw->handler(nullptr);
        recordDraw(draw->index, false);
        return sendNextDraw();
    }
    PageMessage request{PageMessageKind::PDFDraw};
    request.header["page"] = drawing_->index;
    request.header["pixelWidth"] = drawing_->pixelWidth;
    request.header["pixelHeight"] = drawing_->pixelHeight;
    request.descriptors.push_back(std::move(handedOver));
    process_->send(std::move(request));
}

void PDFDocumentProcess::receive(PageMessage answer) {
    if (hasFailed_) return;
    if (pageSizes_.empty()) return readPages(answer);
    finishDraw(answer);
}

void PDFDocumentProcess::readPages(const PageMessage& answer) {
    if (answer.kind == PageMessageKind::PDFOpened) pageSizes_ = withNeighbourSizes(pageSizesOf(answer.header));
    if (pageSizes_.empty()) return fail();
    pageFailed_.assign(pageSizes_.size(), false);
    if (opened_) std::exchange(opened_, nullptr)();
}

void PDFDocumentProcess::finishDraw(const PageMessage& answer) {
    if (!drawing_) return;
    auto draw = std::exchange(drawing_, std::nullopt);
    const auto said = answer.header.find("drawn");
    const bool drawn = answer.kind == PageMessageKind::PDFDrawn && said != answer.header.end() && said->is_boolean() &&
                       said->get<bool>() && headerNumber(answer.header, "page") == draw->index;
    if (draw->handler) {
        draw->handler(drawn ? pictureOf(*draw->pixels, draw->scale) : nullptr);
    }
    recordDraw(draw->index, drawn);
    sendNextDraw();
}

// A page that fails to draw stays white; once every page of the document has failed and none has drawn, the
// document is one that cannot be drawn. That is told from the main queue, never from inside a caller's request.
void PDFDocumentProcess::recordDraw(int index, bool drawn) {
    if (drawn) {
        anyPageDrawn_ = true;
        return;
    }
    const auto page = static_cast<size_t>(index);
    if (page >= pageFailed_.size() || pageFailed_[page]) return;
    pageFailed_[page] = true;
    ++pagesFailed_;
    if (anyPageDrawn_ || pagesFailed_ < pageCount()) return;
    std::weak_ptr<PDFDocumentProcess> weak = weak_from_this();
    dispatch_async(dispatch_get_main_queue(), [weak] {
        if (auto self = weak.lock()) self->fail();
    });
}

void PDFDocumentProcess::fail() {
    if (hasFailed_) return;
    hasFailed_ = true;
    waiting_.clear();
    drawing_.reset();
    if (process_) process_->end();
    opened_ = nullptr;
    if (failed_) std::exchange(failed_, nullptr)();
}
