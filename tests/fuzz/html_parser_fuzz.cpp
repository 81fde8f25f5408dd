// libFuzzer target: any bytes handed to the content parser must give well-formed items, never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Common/Views/SimpleHtmlParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string html(reinterpret_cast<const char*>(data), size);
    // Every item must be either Text or Image; anything else aborts.
    for (const auto& item : SimpleHtmlParser::parse(html)) {
        if (auto text = std::dynamic_pointer_cast<SimpleHtmlParser::Text>(item)) {
            // A Text item must carry at least one character.
            if (text->text.empty()) std::abort();
        } else if (auto image = std::dynamic_pointer_cast<SimpleHtmlParser::Image>(item)) {
            // NaN and infinity fail isfinite, and zero or negative sizes fail the > 0 checks;
            // either makes the item unusable.
            const bool usableSize =
                std::isfinite(image->width) && image->width > 0 && std::isfinite(image->height) && image->height > 0;
            if (image->src.empty() || !usableSize) std::abort();
        } else {
            std::abort();
        }
    }
    return 0;
}
