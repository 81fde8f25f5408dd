/*
 * Holds bitmaps as premultiplied ARGB and moves them between files, bytes and encoders. Named
 * lookups share one mutex-guarded record of the resource directory and a cache keyed by name.
 * Every read path hands the bytes to ImageDecoder before wrapping the pixels.
 * slicesForDrawingInRect turns cap insets into up to nine source and destination pairs. Encoding
 * copies the pixels into a GdkPixbuf and collects gdk-pixbuf's output in a string through a
 * callback that can stop it early.
 */
#include "UIImage.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <map>
#include <mutex>
#include <sstream>

#include "Foundation/Numbers.h"
#include "ImageDecoder.h"
#include "UIColor.h"

namespace {
// Every shown access to these fields holds the mutex.
struct NamedImages {
    std::mutex mutex;
    std::string directory;
    std::map<std::string, std::shared_ptr<UIImage>> cache;
};

NamedImages& namedImages() {
    // A function-local static, created once on first use.
    static NamedImages images;
    return images;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    // tellg gives -1 on failure; a file over ImageDecoder::kMaxEncodedBytes is refused before any
    // buffer is allocated.
    if (size < 0 || static_cast<size_t>(size) > ImageDecoder::kMaxEncodedBytes) return std::nullopt;
    in.seekg(0);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), size)) return std::nullopt;
    return bytes;
}

// Directories and missing paths fail here, before any open.
bool isRegularFile(const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR); }

std::shared_ptr<UIImage> imageFromBytes(const std::string& bytes, double scale,
                                        const std::function<bool()>& shouldContinue = {},
                                        const ImageDecoder::SizeCheck& admitSize = {}) {
    auto decoded = ImageDecoder::decode(bytes, shouldContinue, admitSize);
    if (!decoded) return nullptr;
    return std::make_shared<UIImage>(decoded->width, decoded->height, std::move(decoded->argb), scale);
}

std::shared_ptr<UIImage> loadNamed(const std::string& directory, const std::string& name) {
    // A name with an embedded NUL is refused, because the C string given to g_file_test would end
    // early.
    if (directory.empty() || name.empty() || name.find('\0') != std::string::npos) return nullptr;
    std::string base = directory + "/" + name;
    // The name must be longer than ".png" to count as having the suffix. For "icon.png" the stem
    // is "<dir>/icon".
    bool hasPNGSuffix = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    std::string stem = hasPNGSuffix ? base.substr(0, base.size() - 4) : base;
    const std::pair<std::string, double> candidates[] = {
        {base, 1}, {stem + "@2x.png", 2}, {stem + ".png", 1}, {stem + "@3x.png", 3}};
    for (const auto& [path, scale] : candidates) {
        if (!isRegularFile(path)) continue;
        if (auto bytes = readFile(path)) {
            // A candidate that exists but fails to read or decode falls through to the next one.
            if (auto image = imageFromBytes(*bytes, scale)) return image;
        }
    }
    return nullptr;
}
}  // namespace

UIImage::UIImage(int pixelWidth, int pixelHeight, std::vector<uint32_t> argb, double scale)
    : pixelWidth_(std::max(pixelWidth, 0)), pixelHeight_(std::max(pixelHeight, 0)), argb_(std::move(argb)),
      scale_(scale > 0 ? scale : 1) {
    // Pads a short buffer with transparent zero pixels or cuts a long one, so argb_ always holds
    // width × height entries; rgbaAt and toPixbuf index on that.
    argb_.resize(static_cast<size_t>(pixelWidth_) * static_cast<size_t>(pixelHeight_), 0);
}

void UIImage::setResourceDirectory(const std::string& path) {
    auto& named = namedImages();
    std::lock_guard lock(named.mutex);
    // Keys are bare names, so a new directory drops the cache; setting the same path keeps it.
    if (named.directory != path) named.cache.clear();
    named.directory = path;
}

std::string UIImage::resourceDirectory() {
    auto& named = namedImages();
    std::lock_guard lock(named.mutex);
    return named.directory;
}

void UIImage::clearNamedImageCache() {
    auto& named = namedImages();
    std::lock_guard lock(named.mutex);
    named.cache.clear();
}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
    auto& named = namedImages();
    std::lock_guard lock(named.mutex);
    // A hit returns the same shared instance every time.
    if (auto it = named.cache.find(name); it != named.cache.end()) return it->second;
    auto image = loadNamed(named.directory, name);
    // Failures are not cached, so a missing image is searched on disk again on each call.
    if (image) named.cache.emplace(name, image);
    return image;
}

std::shared_ptr<UIImage> UIImage::imageWithData(const std::string& bytes, double scale,
                                                const std::function<bool()>& shouldContinue,
                                                const ImageDecoder::SizeCheck& admitSize) {
    return imageFromBytes(bytes, scale, shouldContinue, admitSize);
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
    if (!isRegularFile(path)) return nullptr;
    auto bytes = readFile(path);
    if (!bytes) return nullptr;
    // The scale comes from "@2x." or "@3x." anywhere in the path; @3x wins if both appear.
    bool at2x = path.find("@2x.") != std::string::npos;
    bool at3x = path.find("@3x.") != std::string::npos;
    return imageFromBytes(*bytes, at3x ? 3 : at2x ? 2 : 1);
}

std::shared_ptr<UIImage> UIImage::imageWithColor(const std::shared_ptr<UIColor>& color, CGSize size) {
    // Points are rounded up, saturated to int and clamped: a width of 2.1 gives 3 pixels, and a
    // negative one gives 0.
    int width = std::clamp(saturatingCast<int>(std::ceil(size.width)), 0, kMaxPixelDimension);
    int height = std::clamp(saturatingCast<int>(std::ceil(size.height)), 0, kMaxPixelDimension);
    uint32_t pixel = 0;
    if (color) {
        // Each component is scaled to 0..255 and rounded: 0.5 gives lround(127.5) = 128. A null
        // colour leaves every pixel 0, fully transparent.
        auto component = [](double v) { return static_cast<uint8_t>(std::lround(v * 255)); };
        pixel = premultipliedARGB(component(color->red()), component(color->green()), component(color->blue()),
                                  component(color->alpha()));
    }
    std::vector<uint32_t> argb(static_cast<size_t>(width) * static_cast<size_t>(height), pixel);
    return std::make_shared<UIImage>(width, height, std::move(argb), 1);
}

// For example, 200 × 100 pixels at scale 2 is 100 × 50 points.
CGSize UIImage::size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }

std::array<uint8_t, 4> UIImage::rgbaAt(int x, int y) const {
    // Points outside the image read as transparent black.
    if (x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return {0, 0, 0, 0};
    uint32_t p = argb_[static_cast<size_t>(y) * static_cast<size_t>(pixelWidth_) + static_cast<size_t>(x)];
    uint8_t a = p >> 24;
    auto unmul = [a](uint32_t c) {
        // Undoes premultiplication with rounding, capped at 255: a = 128, c = 64 gives (16320 +
        // 64) / 128 = 128. Zero alpha gives 0 rather than dividing by zero.
        return static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
    };
    return {unmul((p >> 16) & 0xFF), unmul((p >> 8) & 0xFF), unmul(p & 0xFF), a};
}

std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(UIEdgeInsets capInsets) const {
    // argb_ is passed by value, so the new image gets its own pixel vector; this image's cap
    // insets are left unchanged.
    auto copy = std::make_shared<UIImage>(pixelWidth_, pixelHeight_, argb_, scale_);
    copy->capInsets_ = capInsets;
    copy->resizable_ = true;
    return copy;
}

namespace {
// Four edges along one axis: source in pixels, destination in points.
struct SliceEdges {
    double source[4];
    double destination[4];
};

// Edges along one axis: pixels 0, first cap, far cap, extent; points likewise inside the destination.
SliceEdges sliceEdges(double pixels, double scale, double nearCap, double farCap, double origin, double length) {
    // Negative caps count as zero.
    nearCap = std::max(0.0, nearCap);
    farCap = std::max(0.0, farCap);
    // Caps go to pixels and cannot exceed the image together: the near cap is limited first, and
    // the far cap gets what remains.
    double nearPixels = std::min(nearCap * scale, pixels), farPixels = std::min(farCap * scale, pixels - nearPixels);
    double middleStart = nearPixels, middleEnd = pixels - farPixels;
    // For example, 10 pixels with caps of 5 and 5 leave a middle of width 0. The seam becomes
    // pixel 5 (floor of 5, clamped to 0..9), spanning 5..6.
    if (middleEnd - middleStart < 1) {
        // No middle: the pixel at the seam stretches.
        middleStart = std::clamp(std::floor(nearPixels), 0.0, std::max(0.0, pixels - 1));
        middleEnd = middleStart + 1;
    }
    // Only caps whose sum in points exceeds the destination shrink. Caps of 10 + 10 in a length of
    // 15 scale by 0.75, so each takes 7.5 and the middle is empty.
    double shrink = nearCap + farCap > length && nearCap + farCap > 0 ? std::max(0.0, length) / (nearCap + farCap) : 1;
    // A negative length is drawn as zero.
    double end = origin + std::max(0.0, length);
    return {{0, middleStart, middleEnd, pixels}, {origin, origin + nearCap * shrink, end - farCap * shrink, end}};
}
}  // namespace

std::vector<UIImageSlice> UIImage::slicesForDrawingInRect(CGRect destination) const {
    std::vector<UIImageSlice> slices;
    // `!(w > 0)` also rejects NaN sizes.
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0 || !(destination.size.width > 0) || !(destination.size.height > 0))
        return slices;
    // A plain image, or one with all insets zero, is a single slice stretched over the whole
    // destination.
    if (!resizable_ || capInsets_ == UIEdgeInsetsZero) {
        slices.push_back({CGRectMake(0, 0, pixelWidth_, pixelHeight_), destination});
        return slices;
    }
    SliceEdges x = sliceEdges(pixelWidth_, scale_, capInsets_.left, capInsets_.right, destination.origin.x,
                              destination.size.width);
    SliceEdges y = sliceEdges(pixelHeight_, scale_, capInsets_.top, capInsets_.bottom, destination.origin.y,
                              destination.size.height);
    // The caps' own pixels (not the stretched seam) for the corner and edge pieces.
    double capX[4] = {0, std::min(capInsets_.left * scale_, double(pixelWidth_)),
                      std::max(0.0, pixelWidth_ - capInsets_.right * scale_), double(pixelWidth_)};
    double capY[4] = {0, std::min(capInsets_.top * scale_, double(pixelHeight_)),
                      std::max(0.0, pixelHeight_ - capInsets_.bottom * scale_), double(pixelHeight_)};
    // Row-major from top left. Only row and column 1 take the middle span from sliceEdges; the
    // outer ones use capX and capY.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            double sx0 = col == 1 ? x.source[1] : capX[col], sx1 = col == 1 ? x.source[2] : capX[col + 1];
            double sy0 = row == 1 ? y.source[1] : capY[row], sy1 = row == 1 ? y.source[2] : capY[row + 1];
            CGRect source = CGRectMake(sx0, sy0, sx1 - sx0, sy1 - sy0);
            CGRect dest =
                CGRectMake(x.destination[col], y.destination[row], x.destination[col + 1] - x.destination[col],
                           y.destination[row + 1] - y.destination[row]);
            // Drops pieces with nothing to draw, such as an empty middle when the caps fill the
            // destination, or a zero cap.
            if (source.size.width <= 0 || source.size.height <= 0 || dest.size.width <= 1e-9 ||
                dest.size.height <= 1e-9)
                continue;
            slices.push_back({source, dest});
        }
    }
    return slices;
}

namespace {
// For JPEG, which has no alpha, the pixels are laid onto white as they are copied: one buffer of three
// bytes a pixel beside the image's own.
GdkPixbuf* toPixbuf(const UIImage& image, bool ontoWhite) {
    int width = image.pixelWidth(), height = image.pixelHeight();
    if (width <= 0 || height <= 0) return nullptr;
    // JPEG output has no alpha channel, so its pixbuf is three bytes a pixel.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, !ontoWhite, 8, width, height);
    if (!pixbuf) return nullptr;
    guchar* data = gdk_pixbuf_get_pixels(pixbuf);
    // Pixbuf rows may be padded, so each row starts at y × rowstride rather than y × width ×
    // channels.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = ontoWhite ? 3 : 4;
    // The source pointer walks the unpadded ARGB buffer straight through, in the same row-major
    // order as the loops.
    const uint32_t* source = image.pixels().data();
    for (int y = 0; y < height; ++y) {
        guchar* row = data + static_cast<ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, ++source) {
            guchar* out = row + static_cast<ptrdiff_t>(x) * channels;
            if (ontoWhite) {
                // Premultiplied: over white, each channel gains what the pixel's alpha leaves uncovered.
                const uint32_t pixel = *source, uncovered = 255 - (pixel >> 24);
                for (int channel = 0; channel < 3; ++channel)
                    out[channel] = static_cast<guchar>(
                        std::min<uint32_t>(255, ((pixel >> (16 - 8 * channel)) & 0xFF) + uncovered));
            } else {
                // gdk-pixbuf wants straight RGBA, so alpha output un-premultiplies through rgbaAt.
                const auto rgba = image.rgbaAt(x, y);
                std::copy(rgba.begin(), rgba.end(), out);
            }
        }
    }
    return pixbuf;
}

// Holds only a reference to the caller's function, so it is valid only during the encode call.
struct Encoded {
    std::string bytes;
    const std::function<bool()>& shouldContinue;
};

// The encoder stops when this says no, between the pieces it writes.
gboolean appendToString(const gchar* buffer, gsize count, GError**, gpointer data) {
    auto* encoded = static_cast<Encoded*>(data);
    // Returning FALSE makes gdk_pixbuf_save_to_callback fail, so encode returns nullopt.
    if (encoded->shouldContinue && !encoded->shouldContinue()) return FALSE;
    encoded->bytes.append(buffer, count);
    return TRUE;
}

std::optional<std::string> encode(const UIImage& image, const char* type, const char* qualityKey,
                                  const char* qualityValue, const std::function<bool()>& shouldContinue = {}) {
    // Only "jpeg" is flattened onto white.
    GdkPixbuf* pixbuf = toPixbuf(image, std::string(type) == "jpeg");
    if (!pixbuf) return std::nullopt;
    Encoded encoded{{}, shouldContinue};
    std::string& out = encoded.bytes;
    GError* error = nullptr;
    const gboolean ok =
        gdk_pixbuf_save_to_callback(pixbuf, appendToString, &encoded, type, &error, qualityKey, qualityValue, nullptr);
    // The error text is dropped; failure shows only as nullopt.
    if (error) g_error_free(error);
    g_object_unref(pixbuf);
    // Empty output also counts as failure.
    if (!ok || out.empty()) return std::nullopt;
    return out;
}
}  // namespace

std::optional<std::string> UIImage::pngData() const { return encode(*this, "png", nullptr, nullptr); }

std::optional<std::string> UIImage::jpegData(double quality, const std::function<bool()>& shouldContinue) const {
    // NaN would have no defined rounding, so it becomes quality 0.
    if (std::isnan(quality)) quality = 0;
    // For example, 0.857 gives lround(85.7) = 86; 1.5 gives 150 and is clamped to 100; negative
    // values give 0.
    int percent = std::clamp(saturatingCast<int>(std::lround(quality * 100)), 0, 100);
    std::string value = std::to_string(percent);
    return encode(*this, "jpeg", "quality", value.c_str(), shouldContinue);
}

std::optional<std::string> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image) {
    // A null image gives nullopt rather than dereferencing it.
    if (!image) return std::nullopt;
    return image->pngData();
}

std::optional<std::string> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, double quality) {
    if (!image) return std::nullopt;
    return image->jpegData(quality);
}
