// libFuzzer target: the page process's own work on a page, in-process. Any bytes are read in their character
// set, read for their text, measured for their shape, and unless that refuses them laid out by the layout engine,
// measured for the app (links, elements, pictures) and their first band drawn, never a crash. A page past its
// page process's kernel limits (time, memory) fails its load there, which is no fault: run_fuzz.sh runs this
// target forked and goes on past time-outs and memory limits.
#include <cairo.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "Pages/WebPageCharset.h"
#include "Pages/WebPageGeometry.h"
#include "Pages/WebPageLayout.h"
#include "Pages/WebPageShape.h"
#include "Pages/WebPageText.h"

#if !defined(__SANITIZE_ADDRESS__)
// fontconfig's caches for the life of the process, which LeakSanitizer cannot see through its mapped cache
// files (the main build's measurer declares the same where the compiler names the sanitizer).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::string text = WebPageCharset::toUTF8(body, std::nullopt);
    const WebPageText read = WebPageText::of(text, "text/html");
    WebPageLayout::Request request;
    request.html = WebPageText::markupOf(text, "text/html");
    if (!WebPageShape::of(request.html).withinBounds) return 0;  // the process refuses it before its layout
    request.baseAddress = "http://127.0.0.1:8080/help.html";
    request.width = 375;
    request.viewportHeight = 603;
    auto page = WebPageLayout::make(request);
    if (!page) return 0;
    if (page->height() < 0 || page->width() != 375 || page->contentWidth() < 375) std::abort();
    const JSON geometry = WebPageGeometry::of(*page);
    if (geometry["links"].size() > WebPageGeometry::kMaximumLinks) std::abort();
    cairo_surface_t* band = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 375, 256);
    cairo_t* cr = cairo_create(band);
    page->draw(cr, CGRectMake(0, 0, 375, 256));
    cairo_destroy(cr);
    cairo_surface_destroy(band);
    return 0;
}
