#include "PDFPageReader.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <glib-object.h>
#include <poppler.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

// A page of the document, released when it goes.
struct PDFPageHandle {
    PopplerPage* page;
    ~PDFPageHandle() {
        if (page != nullptr) g_object_unref(page);
    }
};

// The file mapped to read; the mapping goes with the bytes that hold it.
GBytes* mappedBytes(const UniqueFd& file, uint64_t maximumBytes) {
    struct stat status {};
    if (!file.valid() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        static_cast<uint64_t>(status.st_size) > maximumBytes)
        return nullptr;
    const auto size = static_cast<size_t>(status.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (mapped == MAP_FAILED) return nullptr;
    struct Mapping {
        void* address;
        size_t size;
    };
    return g_bytes_new_with_free_func(
        mapped, size,
        [](gpointer data) {
            auto* mapping = static_cast<Mapping*>(data);
            munmap(mapping->address, mapping->size);
            delete mapping;
        },
        new Mapping{mapped, size});
}

}  // namespace

std::unique_ptr<PDFPageReader> PDFPageReader::open(UniqueFd file, uint64_t maximumBytes) {
    GBytes* data = mappedBytes(file, maximumBytes);
    file.reset();
    if (data == nullptr) return nullptr;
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

PDFPageReader::PageSize PDFPageReader::pageSize(int index) const {
    if (index < 0 || index >= pageCount_) return {};
    PDFPageHandle handle{poppler_document_get_page(document_, index)};
    if (handle.page == nullptr) return {};
    double width = 0, height = 0;
    poppler_page_get_size(handle.page, &width, &height);
    // NaN, infinite and negative sizes read as no size.
    const auto side = [](double value) { return value > 0 && std::isfinite(value) ? value : 0; };
    return {side(width), side(height)};
}

bool PDFPageReader::drawPage(int index, cairo_surface_t* target) const {
    const PageSize size = pageSize(index);
    if (size.width <= 0 || size.height <= 0) return false;
    PDFPageHandle handle{poppler_document_get_page(document_, index)};
    if (handle.page == nullptr) return false;
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, cairo_image_surface_get_width(target) / size.width,
                cairo_image_surface_get_height(target) / size.height);
    poppler_page_render(handle.page, cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(target);
    // Poppler reports what it repairs in a damaged file (a table entry pointing elsewhere, a wrong length, a file
    // cut short) and draws what it repaired: only cairo's own state says whether the drawing failed.
    return drawn && cairo_surface_status(target) == CAIRO_STATUS_SUCCESS;
}
