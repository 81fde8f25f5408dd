/*
 * Registers handlers on the server for PDFOpen and PDFDraw, and each handler answers through it.
 * open() replaces the one reader that is held. draw() uses whatever reader the latest open left,
 * so a draw before a successful open answers "drawn" false.
 */
#include "PDFPageService.h"

#include <algorithm>

#include "PageServer.h"
#include "UIKit/PDFDocumentProcess.h"
#include "UIKit/SharedPixels.h"

namespace {

// An integer of the request's header, else -1.
int requestInteger(const JSON& header, const char* key) {
    // A missing or non-integer key, a negative value or one above INT32_MAX gives -1; 3000000000
    // gives -1, and so does a page of -1.
    auto found = header.find(key);
    if (found == header.end() || !found->is_number_integer()) return -1;
    const auto value = found->get<int64_t>();
    return value >= 0 && value <= INT32_MAX ? static_cast<int>(value) : -1;
}

}  // namespace

PDFPageService::PDFPageService(PageServer& server) {
    // The handlers keep this object and the server by reference, so both must live as long as the
    // handlers can run.
    server.on(PageMessageKind::PDFOpen,
              [this, &server](PageMessage request) { server.answer(open(std::move(request))); });
    server.on(PageMessageKind::PDFDraw,
              [this, &server](PageMessage request) { server.answer(draw(std::move(request))); });
}

PageMessage PDFPageService::open(PageMessage request) {
    // Dropped first, so a failed open leaves no earlier document for later draws.
    reader_.reset();
    // Anything but exactly one descriptor leaves no reader and fails.
    if (request.descriptors.size() == 1)
        reader_ = PDFPageReader::open(std::move(request.descriptors.front()), PDFDocumentProcess::kMaximumBytes);
    if (!reader_) return PageMessage(PageMessageKind::PDFFailed);
    PageMessage opened(PageMessageKind::PDFOpened);
    JSON pages = JSON::array();
    bool anyPageHasASize = false;
    // Only this many pages are reported, while draw() checks the index against the reader's full
    // count.
    const int count = std::min(reader_->pageCount(), PDFDocumentProcess::kMaximumPages);
    for (int index = 0; index < count; ++index) {
        const PDFPageReader::PageSize size = reader_->pageSize(index);
        anyPageHasASize = anyPageHasASize || (size.width > 0 && size.height > 0);
        pages.push_back(JSON::array({size.width, size.height}));
    }
    // Pages poppler cannot load (a page tree pointing at nothing, a page it judges malformed) have no size; a
    // document none of whose pages can be loaded is as unreadable as one that is no PDF.
    if (!anyPageHasASize) {
        reader_.reset();
        return PageMessage(PageMessageKind::PDFFailed);
    }
    opened.header["pages"] = std::move(pages);
    return opened;
}

PageMessage PDFPageService::draw(PageMessage request) const {
    const int page = requestInteger(request.header, "page");
    std::unique_ptr<SharedPixels> pixels;
    if (request.descriptors.size() == 1) {
        pixels =
            SharedPixels::open(std::move(request.descriptors.front()), requestInteger(request.header, "pixelWidth"),
                               requestInteger(request.header, "pixelHeight"));
    }
    PageMessage drawn(PageMessageKind::PDFDrawn);
    // The page is echoed as it was read, so -1 when it was missing or invalid.
    drawn.header["page"] = page;
    // Without a reader or pixels, this is false without drawing anything.
    drawn.header["drawn"] = reader_ && pixels && reader_->drawPage(page, pixels->surface());
    return drawn;
}
