#include "PDFDocumentProcess.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>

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

// The regular file at `path` (not through a symbolic link) of 1 to `maximumBytes` bytes, opened to read; an invalid
// descriptor for anything else. A pipe or a device is never waited on.
UniqueFd regularFileAt(const std::string& path, uint64_t maximumBytes) {
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!file.valid() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        static_cast<uint64_t>(status.st_size) > maximumBytes)
        return {};
    return file;
}

}  // namespace

std::shared_ptr<PDFDocumentProcess> PDFDocumentProcess::open(const std::string& path, std::function<void()> opened,
                                                             std::function<void()> failed) {
    std::shared_ptr<PDFDocumentProcess> document(new PDFDocumentProcess(std::move(opened), std::move(failed)));
    // Opening a file may wait on its disk: that is not the main thread's to do.
    std::weak_ptr<PDFDocumentProcess> weak = document;
    dispatch_async(dispatch_get_global_queue(), [weak, path] {
        auto file = std::make_shared<UniqueFd>(regularFileAt(path, kMaximumBytes));
        dispatch_async(dispatch_get_main_queue(), [weak, file] {
            if (auto self = weak.lock()) self->openInProcess(std::move(*file));
        });
    });
    return document;
}

PDFDocumentProcess::PDFDocumentProcess(std::function<void()> opened, std::function<void()> failed)
    : opened_(std::move(opened)), failed_(std::move(failed)) {}

PDFDocumentProcess::~PDFDocumentProcess() {
    if (process_) process_->end();
}

void PDFDocumentProcess::openInProcess(UniqueFd file) {
    if (!file.valid()) return fail();
    file_ = std::move(file);
    startProcess();
}

// A process that has drawn no page yet, given the file to open. Requests sent after this are answered once it has.
void PDFDocumentProcess::startProcess() {
    process_ = PageProcess::start();
    std::weak_ptr<PDFDocumentProcess> weak = weak_from_this();
    process_->setMessageHandler([weak](PageMessage answer) {
        if (auto self = weak.lock()) self->receive(std::move(answer));
    });
    process_->setEndHandler([weak](const PageProcess::End&) {
        if (auto self = weak.lock()) self->processEnded();
    });
    PageMessage request{PageMessageKind::PDFOpen};
    request.descriptors.emplace_back(fcntl(file_.get(), F_DUPFD_CLOEXEC, 0));
    processIsOpening_ = true;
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
    if (!isOpen() || hasFailedToDraw(index)) return 0;
    const auto [pixelWidth, pixelHeight] = pixelSizeOf(pageSize(index), width, scale);
    if (pixelWidth == 0) return 0;
    waiting_.push_back(Draw{++lastRequest_, index, pixelWidth, pixelHeight, scale, std::move(handler), {}});
    sendNextDraw();
    return lastRequest_;
}

void PDFDocumentProcess::cancel(uint64_t request) {
    std::erase_if(waiting_, [request](const Draw& draw) { return draw.request == request; });
    if (drawing_ && drawing_->request == request) drawing_->handler = nullptr;  // its answer is dropped
    delivering_.erase(request);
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
    if (!process_) startProcess();
    PageMessage request{PageMessageKind::PDFDraw};
    request.header["page"] = drawing_->index;
    request.header["pixelWidth"] = drawing_->pixelWidth;
    request.header["pixelHeight"] = drawing_->pixelHeight;
    request.descriptors.push_back(std::move(handedOver));
    process_->send(std::move(request));
}

void PDFDocumentProcess::receive(PageMessage answer) {
    if (hasFailed_) return;
    if (!std::exchange(processIsOpening_, false)) return finishDraw(answer);
    if (pageSizes_.empty()) return readPages(answer);
    // A fresh process has opened the file again: as the first one did, or it cannot be read any more.
    if (answer.kind != PageMessageKind::PDFOpened) fail();
}

// The process ended by itself: while opening the file, the document cannot be read; while drawing a page, that
// page has failed (the next is drawn by a fresh process); between pages, the next page asked starts a fresh one.
void PDFDocumentProcess::processEnded() {
    process_ = nullptr;
    if (hasFailed_) return;
    if (processIsOpening_) return fail();
    if (!drawing_) return;
    auto draw = std::exchange(drawing_, std::nullopt);
    if (draw->handler) draw->handler(nullptr);
    recordDraw(draw->index, false);
    sendNextDraw();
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
    if (!drawn) {
        // What the page left of the process (its memory, its state) is not the next page's.
        process_->end();
        process_ = nullptr;
    }
    recordDraw(draw->index, drawn);
    if (drawn) {
        deliver(std::move(*draw));
    } else if (draw->handler) {
        draw->handler(nullptr);
    }
    sendNextDraw();
}

// The pixels are copied out of the shared memory off the main thread: megabytes of fresh pages cost it too long.
void PDFDocumentProcess::deliver(Draw draw) {
    if (!draw.handler) return;
    delivering_[draw.request] = std::move(draw.handler);
    std::weak_ptr<PDFDocumentProcess> weak = weak_from_this();
    dispatch_async(dispatch_get_global_queue(),
                   [weak, request = draw.request, pixels = draw.pixels, scale = draw.scale] {
                       auto picture = pictureOf(*pixels, scale);
                       dispatch_async(dispatch_get_main_queue(), [weak, request, picture] {
                           auto self = weak.lock();
                           if (!self) return;
                           auto found = self->delivering_.find(request);
                           if (found == self->delivering_.end()) return;
                           auto handler = std::move(found->second);
                           self->delivering_.erase(found);
                           handler(picture);
                       });
                   });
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
    delivering_.clear();
    if (process_) process_->end();
    opened_ = nullptr;
    if (failed_) std::exchange(failed_, nullptr)();
}
