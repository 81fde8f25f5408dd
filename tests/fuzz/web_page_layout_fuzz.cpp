// libFuzzer target: any markup that passes the page bounds is laid out by the layout engine within the
// time a page may take, never a crash; markup past them is refused without reaching the engine.
#include <chrono>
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
    const bool admitted = WebPageBounds::admits(request.html);
    const auto start = std::chrono::steady_clock::now();
    auto page = WebPageLayout::make(request);
    if (admitted != (page != nullptr)) std::abort();
    // Inputs of up to 64 KB: an admitted one lays out in well under a second even in this build.
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(2)) std::abort();
    if (page && (page->height() < 0 || page->width() != 375)) std::abort();
    return 0;
}
