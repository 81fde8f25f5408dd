/*
 * Encodes a premultiplied ARGB32 picture as PNG through libpng. writeARGBAsPNG first scans every
 * pixel to choose RGB or RGBA, then allocates one row buffer of that layout and the libpng
 * structures. encode converts and writes the picture row by row into that buffer under setjmp,
 * returning false when libpng reports an error.
 */
#include "PNGWriter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace {

constexpr int kCompressionLevel = 3;
constexpr int kRowFilter = PNG_FILTER_NONE;

bool isOpaque(const uint32_t* argb, size_t count) {
    return std::all_of(argb, argb + count, [](uint32_t pixel) { return (pixel >> 24) == 0xFF; });
}

// Straight colour of one premultiplied channel, rounded: `c * 255 / a` for every alpha and channel.
class Unpremultiplier {
public:
    // Fills the rows for alpha 1 to 255 once; the alpha 0 row stays all zero, so a fully
    // transparent pixel becomes black. Example: c = 64, a = 128 gives (16320 + 64) / 128 = 128.
    Unpremultiplier() {
        for (uint32_t a = 1; a < 256; ++a)
            for (uint32_t c = 0; c <= a; ++c) table_[a * 256 + c] = static_cast<uint8_t>((c * 255 + a / 2) / a);
    }
    // A channel above its alpha is read as the alpha itself, giving 255.
    uint8_t operator()(uint32_t channel, uint32_t alpha) const {
        return table_[alpha * 256 + std::min(channel, alpha)];
    }

private:
    // 64 KiB, built once by the function-local static in toStraightRGBA.
    std::array<uint8_t, 256 * 256> table_{};
};

// For opaque pixels, premultiplied and straight colour are the same, so the channels are copied
// and the alpha byte is dropped.
void toRGB(const uint32_t* source, int width, uint8_t* row) {
    for (int x = 0; x < width; ++x) {
        uint32_t p = source[x];
        row[0] = static_cast<uint8_t>(p >> 16);
        row[1] = static_cast<uint8_t>(p >> 8);
        row[2] = static_cast<uint8_t>(p);
        row += 3;
    }
}

void toStraightRGBA(const uint32_t* source, int width, uint8_t* row) {
    static const Unpremultiplier unpremultiply;
    for (int x = 0; x < width; ++x) {
        uint32_t p = source[x];
        uint32_t a = p >> 24;
        row[0] = unpremultiply((p >> 16) & 0xFF, a);
        row[1] = unpremultiply((p >> 8) & 0xFF, a);
        row[2] = unpremultiply(p & 0xFF, a);
        row[3] = static_cast<uint8_t>(a);
        row += 4;
    }
}

// libpng reports errors by longjmp back here: nothing in this frame needs a destructor.
bool encode(png_structp png, png_infop info, const uint32_t* argb, int width, int height, bool opaque, uint8_t* row,
            FILE* file) {
    // The row buffer belongs to the caller's vector, so a longjmp back here skips no destructor.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kRowFilter);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // The offset is computed in size_t so that large pictures do not overflow int.
        const uint32_t* source = argb + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (opaque) {
            toRGB(source, width, row);
        } else {
            toStraightRGBA(source, width, row);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool writeARGBAsPNG(const uint32_t* argb, int width, int height, FILE* file) {
    if (!argb || !file || width <= 0 || height <= 0) return false;
    // Every pixel is read once here, before encoding, to pick the colour type.
    const bool opaque = isOpaque(argb, static_cast<size_t>(width) * static_cast<size_t>(height));
    std::vector<uint8_t> row(static_cast<size_t>(width) * (opaque ? 3 : 4));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // encode runs only when info was created; both structures are destroyed either way.
    bool written = info && encode(png, info, argb, width, height, opaque, row.data(), file);
    png_destroy_write_struct(&png, &info);
    return written;
}
