/*
 * Reads, writes and scales the pictures of the on-disk image cache. Paths come from
 * ApplicationPaths::imageCachePath; when there is no path, loads give nullptr and saves do
 * nothing. A synchronous load reads and decodes on the calling thread. The asynchronous load reads
 * on the global queue and hands the bytes to a PendingLoad, which starts the decode unless it was
 * cancelled; the result is then scaled and delivered on the main queue. On both paths, a file that
 * exists but yields no image is moved aside. All scaling goes through redraw, a box-filter
 * resample of the pixel buffer.
 */
#include "Common/ImageCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/ApplicationPaths.h"
#include "Foundation/DamagedFile.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSLog.h"
#include "Foundation/Numbers.h"
#include "UIKit/ImageDecoder.h"
#include "UIKit/UIImage.h"

namespace {

// The highest JPEG quality, used both for stored pictures and for colour images.
constexpr double kJPEGQuality = 1.0;

// Resamples the image's pixels into a new bitmap of the given pixel size at the given scale, averaging
// the source pixels that each target pixel covers (the pixels are premultiplied, so plain averages hold).
std::shared_ptr<UIImage> redraw(const UIImage& image, CGSize size, double scale = 1) {
    // Sizes are rounded up and clamped to between 1 and kMaxPixelDimension, so a zero, negative or
    // very large request still gives a bitmap of at least one pixel.
    int width = std::clamp(saturatingCast<int>(std::ceil(size.width)), 1, UIImage::kMaxPixelDimension);
    int height = std::clamp(saturatingCast<int>(std::ceil(size.height)), 1, UIImage::kMaxPixelDimension);
    const int sourceWidth = image.pixelWidth();
    const int sourceHeight = image.pixelHeight();
    const auto& source = image.pixels();
    const double stepX = static_cast<double>(sourceWidth) / width;
    const double stepY = static_cast<double>(sourceHeight) / height;
    // Each target index covers source indices from floor(index × step) up to ceil((index + 1) ×
    // step). The span is always at least one pixel and never runs past the edge. For example,
    // shrinking 10 pixels to 4 gives step 2.5 and spans [0,3), [2,5), [5,8) and [7,10); when
    // enlarging, source pixels repeat.
    auto span = [](int index, double step, int limit) {
        int first = std::min(saturatingCast<int>(std::floor(index * step)), limit - 1);
        int last = std::clamp(saturatingCast<int>(std::ceil((index + 1) * step)), first + 1, limit);
        return std::pair{first, last};
    };
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        auto [top, bottom] = span(y, stepY, sourceHeight);
        for (int x = 0; x < width; ++x) {
            auto [left, right] = span(x, stepX, sourceWidth);
            uint64_t sums[4] = {0, 0, 0, 0};
            for (int sy = top; sy < bottom; ++sy) {
                for (int sx = left; sx < right; ++sx) {
                    uint32_t p =
                        source[static_cast<size_t>(sy) * static_cast<size_t>(sourceWidth) + static_cast<size_t>(sx)];
                    // Each 32-bit pixel is split into four 8-bit channels, lowest byte first, and
                    // summed in 64 bits, so a large span cannot overflow.
                    for (int channel = 0; channel < 4; ++channel) sums[channel] += (p >> (channel * 8)) & 0xFF;
                }
            }
            const uint64_t count = static_cast<uint64_t>(bottom - top) * static_cast<uint64_t>(right - left);
            uint32_t pixel = 0;
            for (int channel = 0; channel < 4; ++channel)
                pixel |= static_cast<uint32_t>((sums[channel] + count / 2) / count) << (channel * 8);
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = pixel;
        }
    }
    // Scale is 1 unless the caller passes one; reducedToShownPixels is the only caller that does.
    return std::make_shared<UIImage>(width, height, std::move(pixels), scale);
}

// Rejects zero, negative values, NaN and infinities, so such bounds leave an image unscaled.
bool isUsableBound(double bound) { return std::isfinite(bound) && bound > 0; }

// The picture stored at the path; one that is there but cannot be read (a link or a special file in its
// place is never opened) is moved aside, so that the next download can be stored in its place.
std::shared_ptr<UIImage> readCachedPicture(const std::string& path) {
    auto& files = NSFileManager::defaultManager();
    // The read is capped at the decoder's encoded-size limit; no bytes means no image.
    auto bytes = files.contentsAtPath(path, ImageDecoder::kMaxEncodedBytes);
    auto image = bytes ? UIImage::imageWithData(*bytes) : nullptr;
    // The existence check keeps a file that is simply absent from being treated as damaged.
    if (!image && files.itemExistsAtPath(path)) moveDamagedFileAside(path, "cached picture");
    return image;
}

}  // namespace

std::shared_ptr<UIImage> ImageCache::imageWithColor(const std::shared_ptr<UIColor>& color, CGRect rect) {
    auto filled = UIImage::imageWithColor(color, rect.size);
    auto jpeg = UIImageJPEGRepresentation(filled, kJPEGQuality);
    // If encoding or decoding fails, the result is an empty 0-by-0 image, so callers never get
    // nullptr here.
    std::shared_ptr<UIImage> image = jpeg ? UIImage::imageWithData(*jpeg) : nullptr;
    return image ? image : std::make_shared<UIImage>(0, 0, std::vector<uint32_t>{});
}

std::shared_ptr<UIImage> ImageCache::imageWithColor(const std::shared_ptr<UIColor>& color) {
    return imageWithColor(color, CGRect{{0, 0}, {1, 1}});
}

std::shared_ptr<UIImage> ImageCache::loadImageFromLocalCache(const std::string& address, CGSize maxSize) {
    auto path = ApplicationPaths::imageCachePath(address);
    if (!path) return nullptr;
    auto image = readCachedPicture(*path);
    return image ? maxImage(image, maxSize) : nullptr;
}

void ImageCache::asyncLoadImageFromLocalCache(const std::string& address, CGSize maxSize, LoadCompletion completion) {
    asyncLoadImageFromLocalCache(address, maxSize, CGSizeZero, std::move(completion));
}

std::shared_ptr<ImageCache::PendingLoad> ImageCache::asyncLoadImageFromLocalCache(const std::string& address,
                                                                                  CGSize maxSize, CGSize shownPixels,
                                                                                  LoadCompletion completion) {
    auto path = ApplicationPaths::imageCachePath(address);
    auto pending = std::make_shared<PendingLoad>();
    // The returned PendingLoad never started a decode, so cancelling it has nothing to stop.
    if (!path) {
        if (completion) completion(nullptr);
        return pending;
    }
    // Scaling and moving a damaged file aside both happen in this callback, before the hop to the
    // main queue, so the completion receives the finished image.
    auto onDecoded = [path = *path, maxSize, shownPixels,
                      completion = std::move(completion)](std::shared_ptr<UIImage> image) {
        if (image)
            image = reducedToShownPixels(maxImage(image, maxSize), shownPixels);
        else if (NSFileManager::defaultManager().itemExistsAtPath(path))
            moveDamagedFileAside(path, "cached picture");
        dispatch_async(dispatch_get_main_queue(), [image = std::move(image), completion] {
            if (completion) completion(image);
        });
    };
    // pending is captured so that cancel can still reach the decode started here. If cancel ran
    // first, decode returns without starting anything and the completion never runs.
    dispatch_async(dispatch_get_global_queue(), [path = *path, pending, onDecoded = std::move(onDecoded)]() mutable {
        pending->decode(NSFileManager::defaultManager().contentsAtPath(path, ImageDecoder::kMaxEncodedBytes),
                        std::move(onDecoded));
    });
    return pending;
}

void ImageCache::PendingLoad::cancel() {
    std::shared_ptr<UIImageDecodeQueue::Request> decoding;
    {
        std::lock_guard lock(mutex_);
        // The flag and decode_ are swapped under the same lock decode holds, so a racing decode
        // either sees the flag and returns or has already stored its request, which is then
        // cancelled.
        cancelled_ = true;
        decoding = std::move(decode_);
    }
    if (decoding) decoding->cancel();
}

void ImageCache::PendingLoad::decode(std::optional<std::string> bytes, LoadCompletion completion) {
    std::lock_guard lock(mutex_);
    // The lock is held from this check until decode_ is stored, so cancel cannot slip in between.
    if (cancelled_) return;
    // When no bytes were read, the completion runs here directly with nullptr, and onDecoded then
    // checks whether the file exists.
    if (bytes)
        decode_ = UIImageDecodeQueue::decode(std::move(*bytes), std::move(completion));
    else
        completion(nullptr);
}

void ImageCache::asyncLoadImageFromLocalCache(const std::string& address, LoadCompletion completion) {
    // kUnlimitedSize never triggers any scaling.
    asyncLoadImageFromLocalCache(address, kUnlimitedSize, std::move(completion));
}

void ImageCache::save(const std::shared_ptr<UIImage>& image, const std::string& address,
                      const std::function<bool()>& shouldContinue) {
    // Nothing is stored when there is no image or when encoding fails or is called off.
    auto jpeg = image ? image->jpegData(kJPEGQuality, shouldContinue) : std::nullopt;
    if (!jpeg) return;
    auto path = ApplicationPaths::imageCachePath(address);
    if (!path) return;
    // Mode 0600 gives read and write access to the owner only.
    if (!NSFileManager::defaultManager().createFileAtPath(*path, *jpeg, 0600))
        NSLog("A picture could not be stored in the image cache at " + *path + ".");
}

std::shared_ptr<UIImage> ImageCache::maxImage(const std::shared_ptr<UIImage>& image, CGSize size) {
    if (!image) return nullptr;
    const CGSize current = image->size();
    const double w = current.width, h = current.height;
    // Empty images pass through unchanged, which also keeps the divisions below away from zero.
    if (w <= 0 || h <= 0) return image;
    CGSize target;
    // Only the longer side is bounded. For example, 400×200 with bound 100×50 gives 100×50.
    // 200×400 with bound 10×100 gives 50×100; the width bound is ignored.
    if (h < w) {
        // The negated comparison leaves the image unchanged when the bound is at least as large as
        // the image.
        if (!(size.width < w) || !isUsableBound(size.width)) return image;
        target = {size.width, size.width * h / w};
    } else {
        if (!(size.height < h) || !isUsableBound(size.height)) return image;
        target = {(w / h) * size.height, size.height};
    }
    return redraw(*image, target);
}

std::shared_ptr<UIImage> ImageCache::reducedToShownPixels(const std::shared_ptr<UIImage>& image, CGSize shownPixels) {
    if (!image || !isUsableBound(shownPixels.width) || !isUsableBound(shownPixels.height)) return image;
    const double width = image->pixelWidth(), height = image->pixelHeight();
    if (width <= 0 || height <= 0) return image;
    // Filling the view takes the larger of the two factors; fitting it needs no more.
    const double factor = std::max(shownPixels.width / width, shownPixels.height / height);
    if (factor >= 1) return image;
    const CGSize target{std::ceil(width * factor), std::ceil(height * factor)};
    // The scale shrinks by the same factor, so the size in points stays the same. At scale 2, 400
    // of 1000 pixels gives scale 0.8, and 400 pixels at 0.8 are 500 points, just as 1000 pixels at
    // 2 are.
    return redraw(*image, target, image->scale() * target.width / width);
}
