/*
 * Decodes the bytes fetched for a page's pictures and scales down any picture wider than its
 * drawable width with cairo. It keeps the pictures by address within one byte budget. add decodes
 * with UIImage and passes the result through fittedToWidth. It then charges the decoded size
 * against the budget, at 4 bytes a pixel after fitting. fittedToWidth relies on scaledPixels,
 * which draws the original, through a cairo surface over its own pixels, into a smaller bitmap.
 */
#include "WebPageImages.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <utility>

#include "UIKit/UIImage.h"

namespace {

// Computed in 64 bits so that width times height times 4 cannot overflow an int.
int64_t bytesOf(const UIImage& picture) { return int64_t{picture.pixelWidth()} * picture.pixelHeight() * 4; }

// A cairo surface reading the picture's pixels in place (they are never written through it).
cairo_surface_t* surfaceReading(const UIImage& picture) {
    auto* pixels = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture.pixels().data()));
    // A stride of width*4 treats the pixels as rows with no padding between them.
    return cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, picture.pixelWidth(), picture.pixelHeight(),
                                               picture.pixelWidth() * 4);
}

// The picture's pixels drawn into a smaller bitmap, filtered as cairo filters a picture drawn smaller.
std::vector<uint32_t> scaledPixels(const UIImage& picture, int width, int height) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_t* source = surfaceReading(picture);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, width / double(picture.pixelWidth()), height / double(picture.pixelHeight()));
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // SOURCE writes the scaled pixels as they are instead of blending them over the new surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    cairo_surface_flush(target);
    std::vector<uint32_t> pixels(size_t(width) * height);
    const int stride = cairo_image_surface_get_stride(target);
    const unsigned char* rows = cairo_image_surface_get_data(target);
    // Copied row by row because cairo's stride may be wider than width*4; with no data the vector
    // stays zero.
    for (int y = 0; y < height && rows != nullptr; ++y)
        std::memcpy(pixels.data() + size_t(y) * width, rows + size_t(y) * stride, size_t(width) * 4);
    cairo_surface_destroy(target);
    return pixels;
}

}  // namespace

std::shared_ptr<UIImage> WebPageImages::fittedToWidth(std::shared_ptr<UIImage> picture, int maxPixelWidth) {
    if (!picture || maxPixelWidth <= 0 || picture->pixelWidth() <= maxPixelWidth || picture->pixelHeight() <= 0)
        return picture;
    const double factor = maxPixelWidth / double(picture->pixelWidth());
    // Example: 2000x1000 at scale 2 with a maximum of 800 gives factor 0.4, height 400 and scale
    // 0.8, so the width stays 1000 points. The height is at least one pixel.
    const int height = std::max(1, static_cast<int>(std::lround(picture->pixelHeight() * factor)));
    return std::make_shared<UIImage>(maxPixelWidth, height, scaledPixels(*picture, maxPixelWidth, height),
                                     picture->scale() * factor);
}

bool WebPageImages::add(const std::string& address, const std::string& bytes, int maxPixelWidth) {
    // A duplicate address keeps the first picture, and once the budget is spent nothing more is
    // decoded.
    if (spent_ >= budget_ || images_.count(address) != 0) return false;
    auto picture = fittedToWidth(UIImage::imageWithData(bytes), maxPixelWidth);
    if (!picture) return false;
    // Charged after fitting, so a wide picture costs only its smaller bitmap.
    const int64_t cost = bytesOf(*picture);
    if (spent_ + cost > budget_) {
        spent_ = budget_;  // later pictures are not decoded either
        return false;
    }
    spent_ += cost;
    images_[address] = std::move(picture);
    return true;
}
