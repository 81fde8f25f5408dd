#include "PDFPageReader.h"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <glib-object.h>
#include <poppler.h>

#include "UIKit/ImageDecoder.h"

namespace {

// A page of the document, released when it goes.
struct PDFPageHandle {
    PopplerPage* page;
    ~PDFPageHandle() {
        if (page != nullptr) g_object_unref(page);
    }
};

}  // namespace

std::unique_ptr<PDFPageReader> PDFPageReader::open(const std::string& bytes) {
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GError* error = nullptr;
    PopplerDocument* document = poppler_document_new_from_bytes(data, nullptr, &error);
    g_bytes_unref(data);  // the document holds its own reference
    if (error != nullptr) g_error_free(error);
    if (document == nullptr) return nullptr;
    auto reader = std::make_unique<PDFPageReader>(document);
    if (reader->pageCount() == 0) return nullptr;
    return reader;
}

PDFPageReader::PDFPageReader(PopplerDocument* document) : document_(document) {
    pageCount_ = std::max(0, poppler_document_get_n_pages(document_));
}

PDFPageReader::~PDFPageReader() { g_object_unref(document_); }

bool PDFPageReader::isDrawableSize(int pixelWidth, int pixelHeight) {
    constexpr int limit = ImageDecoder::kMaxPixelDimension;
    return pixelWidth > 0 && pixelHeight > 0 && pixelWidth <= limit && pixelHeight <= limit;
}

PDFPageReader::PageSize PDFPageReader::pageSize(int index) const {
    if (index < 0 || index >= pageCount_) return {};
    PDFPageHandle handle{poppler_document_get_page(document_, index)};
    if (handle.page == nullptr) return {};
    double width = 0, height = 0;
    poppler_page_get_size(handle.page, &width, &height);
    // NaN and negative sizes read as no size.
    return {width > 0 ? width : 0, height > 0 ? height : 0};
}

bool PDFPageReader::drawPage(int index, int pixelWidth, int pixelHeight, uint32_t* pixels) const {
    const PageSize size = pageSize(index);
    if (size.width <= 0 || size.height <= 0 || !isDrawableSize(pixelWidth, pixelHeight)) return false;
    PDFPageHandle handle{poppler_document_get_page(document_, index)};
    if (handle.page == nullptr) return false;
    std::fill_n(pixels, static_cast<size_t>(pixelWidth) * pixelHeight, 0xFFFFFFFFu);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight, pixelWidth * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, pixelWidth / size.width, pixelHeight / size.height);
    poppler_page_render(handle.page, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return true;
}
