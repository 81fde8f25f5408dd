// libFuzzer target: any markup whose parsed tree is within the page bounds is written back and laid out by
// the layout engine, never a crash, and within the run's time-out per input (run_fuzz.sh: 10 s, the
// layout's budget); markup past the bounds is refused without reaching the engine, and an engine's tree
// past them (tables made by style) is never laid out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "UIKit/WebPageBounds.h"
#include "UIKit/WebPageLayout.h"

#if !defined(__SANITIZE_ADDRESS__)
// fontconfig's caches for the life of the process, which LeakSanitizer cannot see through its mapped cache
// files (the main build's measurer declares the same where the compiler names the sanitizer).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WebPageLayout::Request request;
    request.html.assign(reinterpret_cast<const char*>(data), size);
    request.baseAddress = "http://127.0.0.1:8080/help.html";
    request.width = 375;
    request.viewportHeight = 603;
    const bool admitted = WebPageBounds::boundedMarkup(request.html).has_value();
    auto page = WebPageLayout::make(request);
    if (page && !admitted) std::abort();  // an admitted page may still be refused by its parsed tree
    if (page && (page->height() < 0 || page->width() != 375)) std::abort();
    return 0;
}
