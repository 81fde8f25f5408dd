#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "EncodedPicture.h"

// A decoded picture: cairo's ARGB32 pixels (premultiplied, native-endian 0xAARRGGBB), row-major without
// padding.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

uint32_t premultipliedARGB(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// Decodes PNG, JPEG, GIF (its first frame) and SVG with gdk-pixbuf, bounding what one picture may cost
// before any pixel buffer exists. The declared size is read first: a side over kMaxPixelDimension is
// refused; a picture over kMaxDecodedPixels is decoded smaller where its decoder can do so without the
// full-size bitmap (SVG to fit, JPEG by 1/2, 1/4 or 1/8 in its DCT) and refused otherwise (PNG and GIF
// decoders allocate the full size first). A JPEG held whole while decoding (progressive) and a GIF's
// frames are bounded the same way. An SVG is drawn in one call that cannot be stopped: its time is
// bounded before it starts, by the elements it would draw (EncodedPicture::svgDrawnElements; too many
// are refused) and those elements times the pixels each may cover (the picture is drawn smaller to keep
// within kMaxSVGDrawnPixels). Other formats are refused: their decoders' costs are not bounded here.
class ImageDecoder {
public:
    static constexpr int kMaxPixelDimension = 8192;
    // 32 MiB of decoded pixels: a 4K frame (3840 × 2160) fits.
    static constexpr int64_t kMaxDecodedPixels = int64_t{8} * 1024 * 1024;
    // A progressive 12-megapixel photo (4:2:0) takes some 36 MB of coefficients.
    static constexpr uint64_t kMaxWholeImageJPEGBytes = uint64_t{64} * 1024 * 1024;
    // An element costs the renderer some 5 µs beside its pixels, a pixel about 1 ns: an SVG within both
    // bounds is drawn in well under a second.
    static constexpr uint64_t kMaxSVGDrawnElements = 50'000;
    static constexpr uint64_t kMaxSVGDrawnPixels = 500'000'000;  // elements × the picture's pixels
    static constexpr size_t kMaxEncodedBytes = size_t{64} * 1024 * 1024;
    // The decoder is fed this much at a time (the header in smaller pieces, until the size is known);
    // between pieces it may be told to stop.
    static constexpr size_t kChunkBytes = 64 * 1024;
    static constexpr size_t kHeaderChunkBytes = 1024;

    struct PixelSize {
        int width;
        int height;
        bool operator==(const PixelSize&) const = default;
    };

    // nullopt for bytes that are not a picture it may decode, or when `shouldContinue` (asked before
    // each piece of the bytes) says stop.
    static std::optional<DecodedPicture> decode(std::string_view bytes,
                                                const std::function<bool()>& shouldContinue = {});
    // The size a picture of the format that declares this size is decoded at; nullopt: refused.
    static std::optional<PixelSize> decodedSize(EncodedPicture::Format format, int width, int height);
    // The size an SVG of that decoded size is drawn at, given the elements it draws: each may cover every
    // pixel, so a picture of many is drawn smaller.
    static PixelSize svgSizeWithinDrawingBound(PixelSize size, uint64_t drawnElements);
};
