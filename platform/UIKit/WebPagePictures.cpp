#include "WebPagePictures.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <utility>

#include "Foundation/Dispatch.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLSession.h"
#include "Foundation/TransportPolicy.h"
#include "UIImage.h"

namespace {

int64_t bytesOf(const UIImage& picture) { return int64_t{picture.pixelWidth()} * picture.pixelHeight() * 4; }

// A cairo surface reading the picture's pixels in place (they are never written through it).
cairo_surface_t* surfaceReading(const UIImage& picture) {
    auto* pixels = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture.pixels().data()));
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
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    cairo_surface_flush(target);
    std::vector<uint32_t> pixels(size_t(width) * height);
    const int stride = cairo_image_surface_get_stride(target);
    const unsigned char* rows = cairo_image_surface_get_data(target);
    for (int y = 0; y < height && rows != nullptr; ++y)
        std::memcpy(pixels.data() + size_t(y) * width, rows + size_t(y) * stride, size_t(width) * 4);
    cairo_surface_destroy(target);
    return pixels;
}

}  // namespace

WebPagePictures::WebPagePictures(int64_t budgetBytes) : budget_(budgetBytes), remaining_(budgetBytes) {}

WebPagePictures::~WebPagePictures() { callOff(); }

std::shared_ptr<UIImage> WebPagePictures::fittedToWidth(std::shared_ptr<UIImage> picture, int maxPixelWidth) {
    if (!picture || maxPixelWidth <= 0 || picture->pixelWidth() <= maxPixelWidth || picture->pixelHeight() <= 0)
        return picture;
    const double factor = maxPixelWidth / double(picture->pixelWidth());
    const int height = std::max(1, static_cast<int>(std::lround(picture->pixelHeight() * factor)));
    return std::make_shared<UIImage>(maxPixelWidth, height, scaledPixels(*picture, maxPixelWidth, height),
                                     picture->scale() * factor);
}

template <typename Work>
void WebPagePictures::keep(std::vector<std::weak_ptr<Work>>& list, const std::shared_ptr<Work>& work) {
    std::lock_guard lock(mutex_);
    if (calledOff_ || spent()) {
        work->cancel();
        return;
    }
    // What has ended leaves the list once it has doubled, so that it holds about what runs.
    if (list.size() >= 32 && (list.size() & (list.size() - 1)) == 0)
        std::erase_if(list, [](const std::weak_ptr<Work>& entry) { return entry.expired(); });
    list.push_back(work);
}

void WebPagePictures::load(const std::string& address, int maxPixelWidth, Delivery delivery) {
    auto url = NSURL::URLWithString(address);
    if (!url || TransportPolicy::refusalFor(url.get()) || spent() || calledOff_) return;
    std::weak_ptr<WebPagePictures> weakSelf = weak_from_this();
    auto fetch = NSURLSession::sharedSession()->dataTaskWithURL(
        url, [weakSelf, address, maxPixelWidth, delivery = std::move(delivery)](
                 std::optional<std::string> body, std::shared_ptr<NSURLResponse>, std::optional<NSError> error) {
            auto self = weakSelf.lock();
            if (!self || error || !body) return;
            self->decode(std::move(*body), address, maxPixelWidth, delivery);
        });
    keep(fetches_, fetch);
    fetch->resume();
}

// On the session's thread; the completion runs on a decode thread.
void WebPagePictures::decode(std::string bytes, const std::string& address, int maxPixelWidth, Delivery delivery) {
    if (spent() || calledOff_) return;
    std::weak_ptr<WebPagePictures> weakSelf = weak_from_this();
    auto request = UIImageDecodeQueue::decode(
        std::move(bytes), [weakSelf, address, maxPixelWidth, delivery](std::shared_ptr<UIImage> picture) {
            auto self = weakSelf.lock();
            if (!self || !picture || self->calledOff_) return;
            picture = fittedToWidth(std::move(picture), maxPixelWidth);
            if (self->take(bytesOf(*picture))) self->deliver(address, std::move(picture), delivery);
        });
    keep(decodes_, request);
}

bool WebPagePictures::take(int64_t bytes) {
    int64_t remaining = remaining_.load();
    while (remaining >= bytes) {
        if (remaining_.compare_exchange_weak(remaining, remaining - bytes)) return true;
    }
    // What is left is too little for this picture: the page's later pictures are neither fetched nor
    // decoded.
    spent_ = true;
    cancelUnfinished();
    return false;
}

void WebPagePictures::deliver(const std::string& address, std::shared_ptr<UIImage> picture, Delivery delivery) {
    std::weak_ptr<WebPagePictures> weakSelf = weak_from_this();
    dispatch_async(dispatch_get_main_queue(),
                   [weakSelf, address, picture = std::move(picture), delivery = std::move(delivery)] {
                       auto self = weakSelf.lock();
                       if (self && !self->calledOff_ && delivery) delivery(address, picture);
                   });
}

void WebPagePictures::callOff() {
    calledOff_ = true;
    cancelUnfinished();
}

void WebPagePictures::cancelUnfinished() {
    std::vector<std::weak_ptr<NSURLSessionDataTask>> fetches;
    std::vector<std::weak_ptr<UIImageDecodeQueue::Request>> decodes;
    {
        std::lock_guard lock(mutex_);
        fetches.swap(fetches_);
        decodes.swap(decodes_);
    }
    for (auto& fetch : fetches) {
        if (auto running = fetch.lock()) running->cancel();
    }
    for (auto& decode : decodes) {
        if (auto running = decode.lock()) running->cancel();
    }
}
