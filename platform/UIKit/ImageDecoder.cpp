#include "ImageDecoder.h"

#include <algorithm>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <string>

namespace {

using Format = EncodedPicture::Format;

bool loaderInstalled(std::string_view name) {
    GSList* formats = gdk_pixbuf_get_formats();
    bool found = false;
    for (GSList* item = formats; item && !found; item = item->next) {
        gchar* formatName = gdk_pixbuf_format_get_name(static_cast<GdkPixbufFormat*>(item->data));
        found = formatName && name == formatName;
        g_free(formatName);
    }
    g_slist_free(formats);
    return found;
}

const char* loaderType(Format format) {
    switch (format) {
        case Format::PNG: return "png";
        case Format::JPEG: return "jpeg";
        case Format::GIF: return "gif";
        case Format::WebP: return "webp";
        case Format::Other: break;
    }
    return nullptr;
}

bool sidesWithin(int width, int height) {
    return width > 0 && height > 0 && width <= ImageDecoder::kMaxPixelDimension &&
           height <= ImageDecoder::kMaxPixelDimension;
}

// What the decoder's structure costs beyond the declared size, checked before it is fed.
bool structureWithinBounds(const EncodedPicture& picture) {
    switch (picture.format()) {
        case Format::JPEG: return picture.jpegWholeImageBytes() <= ImageDecoder::kMaxWholeImageJPEGBytes;
        case Format::GIF: {
            const auto frame = picture.gifFirstFrame();
            return frame && sidesWithin(frame->width, frame->height) &&
                   int64_t{frame->width} * frame->height <= ImageDecoder::kMaxGIFPixels;
        }
        case Format::WebP: return !picture.isAnimatedWebP();
        case Format::PNG: return true;
        case Format::Other: break;
    }
    return false;
}

// The loader's state, seen from its size-prepared signal: the size is set there, before the decoder
// allocates its bitmap; a size of 0 × 0 makes it stop without one.
struct Decoding {
    Format format;
    uint64_t passes;
    size_t pieceBytes;
    const ImageDecoder::SizeCheck& admitSize;
    bool stopped = false;  // by the caller, or refused
    std::optional<ImageDecoder::PixelSize> size;
};

void onSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* decoding = static_cast<Decoding*>(data);
    decoding->size =
        decoding->stopped ? std::nullopt : ImageDecoder::decodedSize(decoding->format, width, height, decoding->passes);
    if (decoding->size && decoding->admitSize && !decoding->admitSize(*decoding->size)) decoding->size.reset();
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

// Where the piece starting at `at` ends: small pieces until the size is known (a refused picture's data
// is not decompressed), and a JPEG's next scan in a piece of its own (a progressive one is drawn again
// at the end of each scan).
size_t pieceEnd(std::string_view bytes, size_t at, const Decoding& decoding) {
    const size_t limit =
        decoding.size ? decoding.pieceBytes : std::min(decoding.pieceBytes, ImageDecoder::kHeaderChunkBytes);
    const size_t end = std::min(bytes.size(), at + limit);
    if (decoding.format != Format::JPEG || end - at < 2) return end;
    const size_t nextScan = bytes.substr(at + 1, end - at - 1).find("\xFF\xDA");
    return nextScan == std::string_view::npos ? end : at + 1 + nextScan;
}

Fed feed(GdkPixbufLoader* loader, Decoding& decoding, std::string_view bytes,
         const std::function<bool()>& shouldContinue) {
    for (size_t at = 0; at < bytes.size();) {
        if (shouldContinue && !shouldContinue()) {
            decoding.stopped = true;
            return Fed::Stopped;
        }
        const size_t end = pieceEnd(bytes, at, decoding);
        const std::string_view piece = bytes.substr(at, end - at);
        at = end;
        GError* error = nullptr;
        const bool written =
            gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(piece.data()), piece.size(), &error);
        g_clear_error(&error);
        if (!written) return Fed::Failed;
        if (decoding.stopped) return Fed::Stopped;
    }
    return Fed::All;
}

// Copied in bands of rows, between which the caller may say stop.
std::optional<DecodedPicture> pixelsOf(GdkPixbuf* pixbuf, const std::function<bool()>& shouldContinue) {
    const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
    if (width <= 0 || height <= 0 || channels < 3 || !data) return std::nullopt;
    DecodedPicture picture{width, height, {}};
    picture.argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const int bandRows = std::max<int>(1, static_cast<int>(ImageDecoder::kPiecePixels / width));
    for (int y = 0; y < height; ++y) {
        if (y % bandRows == 0 && y > 0 && shouldContinue && !shouldContinue()) return std::nullopt;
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

// A GIF's decoder is given its first frame alone: the frames after it are not shown, and what stands before it
// is not the decoder's to read otherwise.
Fed feedAll(GdkPixbufLoader* loader, Decoding& decoding, const EncodedPicture& picture, std::string_view bytes,
            const std::function<bool()>& shouldContinue) {
    if (decoding.format != Format::GIF) return feed(loader, decoding, bytes, shouldContinue);
    return feed(loader, decoding, picture.gifFirstFrameAlone(), shouldContinue);
}

}  // namespace

uint32_t premultipliedARGB(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto mul = [a](uint8_t c) { return static_cast<uint32_t>((c * a + 127) / 255); };
    return (static_cast<uint32_t>(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

bool ImageDecoder::reads(Format format) {
    static const bool webp = loaderInstalled("webp");
    return format != Format::Other && (format != Format::WebP || webp);
}

size_t ImageDecoder::pieceBytes(const EncodedPicture& picture) {
    // A GIF's decoder draws its frame again after every piece (a bounded frame): the fewer, the better.
    if (picture.format() == Format::GIF) return kChunkBytes;
    const uint64_t bytes = static_cast<uint64_t>(kPiecePixels) / picture.pixelsPerByteAtMost();
    return static_cast<size_t>(std::clamp<uint64_t>(bytes, kMinChunkBytes, kChunkBytes));
}

std::optional<ImageDecoder::PixelSize> ImageDecoder::decodedSize(Format format, int width, int height,
                                                                 uint64_t passes) {
    if (!sidesWithin(width, height)) return std::nullopt;
    const double coefficientBlocks = static_cast<double>(width) * height / 64;
    const auto within = [format, passes, coefficientBlocks](PixelSize size) {
        const int64_t pixels = int64_t{size.width} * size.height;
        const int64_t limit = format == Format::GIF ? kMaxGIFPixels : kMaxDecodedPixels;
        // Each pass of a JPEG's decoder draws every pixel and goes through every block of coefficients
        // (which costs about as much as four pixels).
        const double passPixels = static_cast<double>(pixels) + 4 * coefficientBlocks;
        return pixels <= limit && (format != Format::JPEG ||
                                   passPixels * static_cast<double>(passes) <= static_cast<double>(kMaxJPEGPassPixels));
    };
    if (within({width, height})) return PixelSize{width, height};
    if (format != Format::JPEG) return std::nullopt;
    for (int denominator : {2, 4, 8}) {
        // The sizes the JPEG decoder gives when it scales by 1/denominator.
        const PixelSize scaled{(width + denominator - 1) / denominator, (height + denominator - 1) / denominator};
        if (within(scaled)) return scaled;
    }
    return std::nullopt;
}

std::optional<DecodedPicture> ImageDecoder::decode(std::string_view bytes, const std::function<bool()>& shouldContinue,
                                                   const SizeCheck& admitSize) {
    if (bytes.empty() || bytes.size() > kMaxEncodedBytes) return std::nullopt;
    const EncodedPicture picture(bytes);
    const Format format = picture.format();
    if (!reads(format) || !structureWithinBounds(picture)) return std::nullopt;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(loaderType(format), nullptr);
    if (!loader) return std::nullopt;
    Decoding decoding{format, std::max<uint64_t>(1, picture.jpegOutputPasses()), pieceBytes(picture), admitSize};
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &decoding);
    const Fed fed = feedAll(loader, decoding, picture, bytes, shouldContinue);
    const bool closed = fed != Fed::Failed && gdk_pixbuf_loader_close(loader, nullptr);
    std::optional<DecodedPicture> decoded;
    GdkPixbuf* pixbuf = closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (fed == Fed::All && !decoding.stopped && decoding.size && pixbuf && withinDecodedBounds(pixbuf))
        decoded = pixelsOf(pixbuf, shouldContinue);
    g_object_unref(loader);
    return decoded;
}
