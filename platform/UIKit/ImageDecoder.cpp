#include "ImageDecoder.h"

#include <algorithm>
#include <cmath>
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace {

using Format = EncodedPicture::Format;

const char* loaderType(Format format) {
    switch (format) {
        case Format::PNG: return "png";
        case Format::JPEG: return "jpeg";
        case Format::GIF: return "gif";
        case Format::SVG: return "svg";
        case Format::Other: break;
    }
    return nullptr;
}

// What the decoder's structure costs beyond the declared size, checked before it is fed.
bool structureWithinBounds(const EncodedPicture& picture, uint64_t svgDrawnElements) {
    return picture.jpegWholeImageBytes() <= ImageDecoder::kMaxWholeImageJPEGBytes &&
           picture.gifFramesWithin(ImageDecoder::kMaxDecodedPixels, ImageDecoder::kMaxPixelDimension) &&
           svgDrawnElements <= ImageDecoder::kMaxSVGDrawnElements;
}

// The loader's state, seen from its size-prepared signal: the size is set there, before the decoder
// allocates its bitmap; a size of 0 × 0 makes it stop without one.
struct Decoding {
    Format format;
    uint64_t svgDrawnElements;
    bool stopped = false;  // by the caller, or refused
    std::optional<ImageDecoder::PixelSize> size;
};

void onSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* decoding = static_cast<Decoding*>(data);
    decoding->size = decoding->stopped ? std::nullopt : ImageDecoder::decodedSize(decoding->format, width, height);
    if (decoding->size && decoding->format == Format::SVG)
        decoding->size = ImageDecoder::svgSizeWithinDrawingBound(*decoding->size, decoding->svgDrawnElements);
    if (decoding->size) {
        gdk_pixbuf_loader_set_size(loader, decoding->size->width, decoding->size->height);
    } else {
        decoding->stopped = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

enum class Fed {
    All,
    Stopped,  // the loader is still open
    Failed,   // the loader closed itself
};

Fed feed(GdkPixbufLoader* loader, Decoding& decoding, std::string_view bytes,
         const std::function<bool()>& shouldContinue) {
    for (size_t at = 0; at < bytes.size();) {
        if (shouldContinue && !shouldContinue()) {
            decoding.stopped = true;
            return Fed::Stopped;
        }
        // Small pieces until the size is known: a refused picture's data is not decompressed.
        const size_t piece = decoding.size ? ImageDecoder::kChunkBytes : ImageDecoder::kHeaderChunkBytes;
        const std::string_view chunk = bytes.substr(at, piece);
        at += chunk.size();
        GError* error = nullptr;
        const bool written =
            gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(chunk.data()), chunk.size(), &error);
        g_clear_error(&error);
        if (!written) return Fed::Failed;
        if (decoding.stopped) return Fed::Stopped;
    }
    return Fed::All;
}

std::optional<DecodedPicture> pixelsOf(GdkPixbuf* pixbuf) {
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
    if (width <= 0 || height <= 0 || channels < 3 || !data) return std::nullopt;
    DecodedPicture picture{width, height, {}};
    picture.argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const guchar* row = data + static_cast<ptrdiff_t>(y) * stride;
        uint32_t* out = picture.argb.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const guchar* p = row + static_cast<ptrdiff_t>(x) * channels;
            out[x] = premultipliedARGB(p[0], p[1], p[2], alpha ? p[3] : 255);
        }
    }
    return picture;
}

bool withinDecodedBounds(GdkPixbuf* pixbuf) {
    const int64_t width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    return width > 0 && height > 0 && width * height <= ImageDecoder::kMaxDecodedPixels;
}

}  // namespace

uint32_t premultipliedARGB(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto mul = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
    return (static_cast<uint32_t>(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

std::optional<ImageDecoder::PixelSize> ImageDecoder::decodedSize(Format format, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxPixelDimension || height > kMaxPixelDimension) return std::nullopt;
    const int64_t pixels = int64_t{width} * height;
    if (pixels <= kMaxDecodedPixels) return PixelSize{width, height};
    if (format == Format::SVG) {
        const double factor = std::sqrt(static_cast<double>(kMaxDecodedPixels) / static_cast<double>(pixels));
        return PixelSize{std::max(1, static_cast<int>(width * factor)), std::max(1, static_cast<int>(height * factor))};
    }
    if (format == Format::JPEG) {
        for (int denominator : {2, 4, 8}) {
            // The sizes the JPEG decoder gives when it scales by 1/denominator.
            const PixelSize scaled{(width + denominator - 1) / denominator, (height + denominator - 1) / denominator};
            if (int64_t{scaled.width} * scaled.height <= kMaxDecodedPixels) return scaled;
        }
    }
    return std::nullopt;
}

ImageDecoder::PixelSize ImageDecoder::svgSizeWithinDrawingBound(PixelSize size, uint64_t drawnElements) {
    const double drawn = static_cast<double>(std::max<uint64_t>(drawnElements, 1)) * size.width * size.height;
    if (drawn <= static_cast<double>(kMaxSVGDrawnPixels)) return size;
    const double factor = std::sqrt(static_cast<double>(kMaxSVGDrawnPixels) / drawn);
    return PixelSize{std::max(1, static_cast<int>(size.width * factor)),
                     std::max(1, static_cast<int>(size.height * factor))};
}

std::optional<DecodedPicture> ImageDecoder::decode(std::string_view bytes,
                                                   const std::function<bool()>& shouldContinue) {
    if (bytes.empty() || bytes.size() > kMaxEncodedBytes) return std::nullopt;
    const EncodedPicture picture(bytes);
    const Format format = picture.format();
    const char* type = loaderType(format);
    const uint64_t svgDrawnElements = picture.svgDrawnElements(kMaxSVGDrawnElements);
    if (!type || !structureWithinBounds(picture, svgDrawnElements)) return std::nullopt;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, nullptr);
    if (!loader) return std::nullopt;
    Decoding decoding{format, svgDrawnElements};
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &decoding);
    const Fed fed = feed(loader, decoding, bytes, shouldContinue);
    // An SVG is read whole and drawn here: one stopped before its size is known is drawn at 0 × 0.
    const bool closed = fed != Fed::Failed && gdk_pixbuf_loader_close(loader, nullptr);
    std::optional<DecodedPicture> decoded;
    GdkPixbuf* pixbuf = closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (fed == Fed::All && !decoding.stopped && decoding.size && pixbuf && withinDecodedBounds(pixbuf))
        decoded = pixelsOf(pixbuf);
    g_object_unref(loader);
    return decoded;
}
