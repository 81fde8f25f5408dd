/*
 * Opens PDFs and renders pages through poppler, loaded at run time. The macro list of poppler
 * functions expands twice: into a struct of null function pointers, and into a chain of resolve
 * calls. popplerTable opens the library once as a function-local static.
 * documentWithContentsOfFile is the only caller of load here, so the other calls rely on a
 * document already existing. Each page access fetches a fresh page object and releases it through
 * PageHandle. imageOfPage renders with cairo into a white ARGB buffer and passes it to UIImage.
 */
#include "PDFDocument.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <glib-object.h>
#include <poppler.h>
#include <vector>

#include "Foundation/RuntimeLibrary.h"
#include "UIImage.h"

// The poppler functions the preview calls: (result, name, parameters).
#define CARIVO_POPPLER_FUNCTIONS(X)                                                                              \
    X(PopplerDocument*, poppler_document_new_from_file, (const char* uri, const char* password, GError** error)) \
    X(int, poppler_document_get_n_pages, (PopplerDocument * document))                                           \
    X(PopplerPage*, poppler_document_get_page, (PopplerDocument * document, int index))                          \
    X(void, poppler_page_get_size, (PopplerPage * page, double* width, double* height))                          \
    X(void, poppler_page_render, (PopplerPage * page, cairo_t * cr))

namespace {

struct PopplerFunctions {
#define CARIVO_POPPLER_POINTER(result, name, parameters) result(*name) parameters = nullptr;
    CARIVO_POPPLER_FUNCTIONS(CARIVO_POPPLER_POINTER)
#undef CARIVO_POPPLER_POINTER
};

bool resolvePoppler(RuntimeLibrary& library, PopplerFunctions& functions) {
// Expands to library.resolve("name", &functions.name) && ..., closed by the trailing true. The &&
// stops at the first symbol that fails to resolve, and the result is false.
#define CARIVO_POPPLER_RESOLVE(result, name, parameters) library.resolve(#name, &functions.name)&&
    return CARIVO_POPPLER_FUNCTIONS(CARIVO_POPPLER_RESOLVE) true;
#undef CARIVO_POPPLER_RESOLVE
}

const RuntimeFunctionTable<PopplerFunctions>& popplerTable() {
    static const RuntimeFunctionTable<PopplerFunctions> opened("libpoppler-glib.so.8", resolvePoppler);
    return opened;
}

const PopplerFunctions& poppler() { return popplerTable().functions(); }

// A page of the document, released when it goes.
struct PageHandle {
    PopplerPage* page;
    ~PageHandle() {
        if (page != nullptr) g_object_unref(page);
    }
};

}  // namespace

std::shared_ptr<PDFDocument> PDFDocument::documentWithContentsOfFile(const std::string& path) {
    if (!popplerTable().load(nullptr)) return nullptr;
    // poppler opens URIs, so the path becomes a file URI. GLib refuses relative paths here, so
    // they end with nullptr.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (uri == nullptr) return nullptr;
    GError* error = nullptr;
    PopplerDocument* document = poppler().poppler_document_new_from_file(uri, nullptr, &error);
    g_free(uri);
    // The error is freed without being reported. Success is judged by the document pointer alone.
    if (error != nullptr) g_error_free(error);
    if (document == nullptr) return nullptr;
    auto opened = std::make_shared<PDFDocument>(document);
    // A document with no pages is dropped, and its destructor releases the poppler document.
    return opened->pageCount() > 0 ? opened : nullptr;
}

PDFDocument::PDFDocument(PopplerDocument* document) : document_(document) {
    // A negative count from poppler is clamped to 0.
    pageCount_ = std::max(0, poppler().poppler_document_get_n_pages(document_));
}

// Copying is deleted, so the reference from poppler_document_new_from_file is released exactly
// once.
PDFDocument::~PDFDocument() { g_object_unref(document_); }

CGSize PDFDocument::pageSize(int index) const {
    if (index < 0 || index >= pageCount_) return CGSizeZero;
    // Pages are not cached. Each call fetches one and releases it at scope exit.
    PageHandle handle{poppler().poppler_document_get_page(document_, index)};
    if (handle.page == nullptr) return CGSizeZero;
    double width = 0, height = 0;
    poppler().poppler_page_get_size(handle.page, &width, &height);
    return CGSizeMake(std::max(0.0, width), std::max(0.0, height));
}

std::shared_ptr<UIImage> PDFDocument::imageOfPage(int index, double width, double scale) const {
    const CGSize size = pageSize(index);
    // Written as !(x > 0) so that NaN is rejected too.
    if (size.width <= 0 || size.height <= 0 || !(width > 0) || !(scale > 0)) return nullptr;
    // Pixels per page point, kept within the image size limit.
    const double limit = UIImage::kMaxPixelDimension;
    double factor = width * scale / size.width;
    // Takes the smaller of the requested factor and the factors that fit each side within the
    // limit. For a 612×792 page at width 300 and scale 2, the factor is 600/612 ≈ 0.98, giving
    // 600×776 pixels unless the limit is smaller.
    factor = std::min({factor, limit / size.width, limit / size.height});
    // Rounded, and at least one pixel per side.
    const int pixelWidth = std::max(1, static_cast<int>(std::lround(size.width * factor)));
    const int pixelHeight = std::max(1, static_cast<int>(std::lround(size.height * factor)));
    PageHandle handle{poppler().poppler_document_get_page(document_, index)};
    if (handle.page == nullptr) return nullptr;
    // 0xFFFFFFFF is opaque white in ARGB32, so areas the page leaves unpainted stay white.
    std::vector<uint32_t> pixels(static_cast<size_t>(pixelWidth) * pixelHeight, 0xFFFFFFFFu);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight, pixelWidth * 4);
    cairo_t* cr = cairo_create(surface);
    // Maps page points to pixels, so the page fills the buffer.
    cairo_scale(cr, factor, factor);
    poppler().poppler_page_render(handle.page, cr);
    cairo_destroy(cr);
    // Flushed before the surface is destroyed, so every drawn pixel is in the vector before it
    // moves into the image.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return std::make_shared<UIImage>(pixelWidth, pixelHeight, std::move(pixels), scale);
}
