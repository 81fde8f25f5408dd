// libFuzzer target: picture decoding. Whatever the bytes, a decoded picture keeps within the bounds the
// decoder promises, and no allocation on the way is larger than what a picture may cost (run_fuzz.sh
// caps single allocations for this target).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "UIKit/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto decoded = ImageDecoder::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!decoded) return 0;
    const bool withinBounds = decoded->width > 0 && decoded->height > 0 &&
                              decoded->width <= ImageDecoder::kMaxPixelDimension &&
                              decoded->height <= ImageDecoder::kMaxPixelDimension &&
                              int64_t{decoded->width} * decoded->height <= ImageDecoder::kMaxDecodedPixels &&
                              decoded->argb.size() == static_cast<size_t>(decoded->width) * decoded->height;
    if (!withinBounds) std::abort();
    return 0;
}
