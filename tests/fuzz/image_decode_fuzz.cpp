// libFuzzer target: picture decoding. Whatever the bytes, a decoded picture keeps within the bounds the
// decoder promises and was in a raster format the decoder reads (SVG and the rest are never decoded),
// and no allocation on the way is larger than what a picture may cost (run_fuzz.sh caps single
// allocations for this target).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "UIKit/EncodedPicture.h"
#include "UIKit/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto decoded = ImageDecoder::decode(bytes);
    if (!decoded) return 0;
    const bool withinBounds = decoded->width > 0 && decoded->height > 0 &&
                              decoded->width <= ImageDecoder::kMaxPixelDimension &&
                              decoded->height <= ImageDecoder::kMaxPixelDimension &&
                              int64_t{decoded->width} * decoded->height <= ImageDecoder::kMaxDecodedPixels &&
                              decoded->argb.size() == static_cast<size_t>(decoded->width) * decoded->height;
    const bool readFormat = ImageDecoder::reads(EncodedPicture(bytes).format());
    if (!withinBounds || !readFormat) std::abort();
    return 0;
}
