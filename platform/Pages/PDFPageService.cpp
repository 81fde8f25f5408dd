#include "PDFPageService.h"

#include <algorithm>
#include <sys/mman.h>
#include <sys/stat.h>

#include "PageServer.h"
#include "UIKit/PDFDocumentProcess.h"

namespace {

// An integer of the request's header, else -1.
int requestInteger(const JSON& header, const char* key) {
    auto found = header.find(key);
    if (found == header.end() || !found->is_number_integer()) return -1;
    const auto value = found->get<int64_t>();
    return value >= 0 && value <= INT32_MAX ? static_cast<int>(value) : -1;
}

}  // namespace

void PDFPageService::serve(PageServer& server) {
    server.on(PageMessageKind::PDFOpen, [this, &server](PageMessage request) { server.answer(open(request)); });
    server.on(PageMessageKind::PDFDraw, [this, &server](PageMessage request) { server.answer(draw(request)); });
}

PageMessage PDFPageService::open(const PageMessage& request) {
    reader_ = PDFPageReader::open(request.payload);
    if (!reader_) return PageMessage(PageMessageKind::PDFFailed);
    PageMessage opened(PageMessageKind::PDFOpened);
    JSON pages = JSON::array();
    const int count = std::min(reader_->pageCount(), PDFDocumentProcess::kMaximumPages);
    for (int index = 0; index < count; ++index) {
        const PDFPageReader::PageSize size = reader_->pageSize(index);
        pages.push_back(JSON::array({size.width, size.height}));
    }
    opened.header["pages"] = std::move(pages);
    return opened;
}

PageMessage PDFPageService::draw(const PageMessage& request) {
    const int page = requestInteger(request.header, "page");
    const int pixelWidth = requestInteger(request.header, "pixelWidth");
    const int pixelHeight = requestInteger(request.header, "pixelHeight");
    PageMessage drawn(PageMessageKind::PDFDrawn);
    drawn.header["page"] = page;
    drawn.header["drawn"] =
        request.descriptors.size() == 1 && drawInto(request.descriptors.front().get(), page, pixelWidth, pixelHeight);
    return drawn;
}

bool PDFPageService::drawInto(int fd, int page, int pixelWidth, int pixelHeight) const {
    if (!reader_ || !PDFPageReader::isDrawableSize(pixelWidth, pixelHeight)) return false;
    const size_t bytes = static_cast<size_t>(pixelWidth) * pixelHeight * 4;
    struct stat memory {};
    if (fstat(fd, &memory) != 0 || static_cast<uint64_t>(memory.st_size) < bytes) return false;
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return false;
    const bool done = reader_->drawPage(page, pixelWidth, pixelHeight, static_cast<uint32_t*>(pixels));
    munmap(pixels, bytes);
    return done;
}
