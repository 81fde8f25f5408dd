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

// Decodes the raster formats a phone's image view reads — PNG, JPEG, GIF (its first frame) and, where
// gdk-pixbuf's loader for it is installed, WebP (a still one) — each with the gdk-pixbuf loader of its
// signature, never by letting every installed loader try: SVG and every other format are no picture.
// What one picture may cost is bounded before any pixel buffer exists. The declared size is read first:
// a side over kMaxPixelDimension is refused; a picture over kMaxDecodedPixels is decoded smaller where
// its decoder can do so without the full-size bitmap (JPEG by 1/2, 1/4 or 1/8 in its DCT) and refused
// otherwise. A JPEG held whole while decoding (progressive) and a GIF's frame are bounded the same way,
// and a progressive JPEG's passes together (it is drawn once per scan). The bytes go to the decoder in
// pieces that can each bring out only so many pixels; between pieces it may be told to stop, so a
// decode that is no longer wanted ends within one piece's work.
class ImageDecoder {
public:
    static constexpr int kMaxPixelDimension = 8192;
    // 32 MiB of decoded pixels: a 4K frame (3840 × 2160) fits.
    static constexpr int64_t kMaxDecodedPixels = int64_t{8} * 1024 * 1024;
    // A GIF's frame is decoded in one call that cannot be stopped: a full-HD frame (1920 × 1080) fits.
    static constexpr int64_t kMaxGIFPixels = int64_t{2} * 1024 * 1024;
    // All the passes of a JPEG (a progressive one is drawn once per scan), counting for each pass the
    // pixels drawn and four for each block of coefficients, some quarter of a second of work: the ten
    // scans of a progressive 12-megapixel photo fit at half its size.
    static constexpr int64_t kMaxJPEGPassPixels = int64_t{48} * 1024 * 1024;
    // A progressive 12-megapixel photo (4:2:0) takes some 36 MB of coefficients.
    static constexpr uint64_t kMaxWholeImageJPEGBytes = uint64_t{64} * 1024 * 1024;
    static constexpr size_t kMaxEncodedBytes = size_t{64} * 1024 * 1024;
    // A piece of the bytes brings out at most this many pixels, within these sizes (the header goes in
    // small pieces until the size is known); a progressive JPEG's scans each start a piece, and the
    // decoded pixels are copied out in bands of as many.
    static constexpr int64_t kPiecePixels = int64_t{1} << 20;
    static constexpr size_t kChunkBytes = 64 * 1024;
    static constexpr size_t kMinChunkBytes = 64;
    static constexpr size_t kHeaderChunkBytes = 1024;

    struct PixelSize {
        int width;
        int height;
        bool operator==(const PixelSize&) const = default;
    };

    // Asked once the size a picture is decoded at is known, before any pixel buffer exists: false stops
    // the decode there.
    using SizeCheck = std::function<bool(PixelSize)>;

    // nullopt for bytes that are not a picture it may decode, or when `shouldContinue` (asked before
    // each piece of the bytes) or `admitSize` says stop.
    static std::optional<DecodedPicture> decode(std::string_view bytes,
                                                const std::function<bool()>& shouldContinue = {},
                                                const SizeCheck& admitSize = {});
    // The size a picture of the format that declares this size is decoded at, its decoder drawing it
    // `passes` times; nullopt: refused.
    static std::optional<PixelSize> decodedSize(EncodedPicture::Format format, int width, int height,
                                                uint64_t passes = 1);
    // Whether pictures of the format are decoded here (WebP only where its loader is installed).
    static bool reads(EncodedPicture::Format format);
    // The bytes of one piece of the picture once its size is known.
    static size_t pieceBytes(const EncodedPicture& picture);
};
