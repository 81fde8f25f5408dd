#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "UIKit/CGGeometry.h"
#include "UIKit/UIImageDecodeQueue.h"

class UIColor;
class UIImage;

// Images kept on disk under the MD5 of their address (the image cache folder of ApplicationPaths),
// always as JPEG at quality 1.0, plus plain single-colour images.
class ImageCache {
public:
    using LoadCompletion = std::function<void(std::shared_ptr<UIImage>)>;

    // A background load under way: cancel() calls it off, its decode included (any thread); its
    // completion does not run after that.
    class PendingLoad;

    ImageCache() = delete;

    // The largest finite single-precision value on both sides: never scales anything.
    static constexpr CGSize kUnlimitedSize{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};

    // An image of the rectangle's size filled with the colour, passed through JPEG (so without alpha);
    // an empty image when the rectangle has no area.
    static std::shared_ptr<UIImage> imageWithColor(const std::shared_ptr<UIColor>& color, CGRect rect);
    // A one-point image of the colour.
    static std::shared_ptr<UIImage> imageWithColor(const std::shared_ptr<UIColor>& color);

    // The cached image of the address scaled down by maxImage; nullptr when there is none or the
    // file holds no readable image (that file is then moved aside). Runs on the calling thread.
    static std::shared_ptr<UIImage> loadImageFromLocalCache(const std::string& address,
                                                            CGSize maxSize = kUnlimitedSize);
    // The same load in the background: the file is read on the global queue and decoded on the picture
    // decode queue, within the picture budget; the completion runs on the main queue. When the address
    // has no cache path the completion runs at once, with nullptr, on the calling thread. A picture the
    // budget drops has no completion.
    static void asyncLoadImageFromLocalCache(const std::string& address, CGSize maxSize, LoadCompletion completion);
    // The same, the image then reduced to the pixels a view shows of it (see reducedToShownPixels).
    static std::shared_ptr<PendingLoad> asyncLoadImageFromLocalCache(const std::string& address, CGSize maxSize,
                                                                     CGSize shownPixels, LoadCompletion completion);
    static void asyncLoadImageFromLocalCache(const std::string& address, LoadCompletion completion);

    // Stores the image under the address (atomic write, replacing an earlier file). Nothing is stored
    // when the image cannot be encoded or the address has no cache path; a failed write is logged.
    // `shouldContinue`, asked while the picture is encoded, may call the store off.
    static void save(const std::shared_ptr<UIImage>& image, const std::string& address,
                     const std::function<bool()>& shouldContinue = {});

    // The image limited to the size: a wide image by the width bound only, a tall or square one by the
    // height bound only, keeping its proportions; unchanged when it already fits, when the bound is not
    // a positive number, or for an empty image.
    static std::shared_ptr<UIImage> maxImage(const std::shared_ptr<UIImage>& image, CGSize size);

    // A copy with no more pixels than a view of `shownPixels` (device pixels) draws of the image when it
    // fills or fits the view: the same size in points at a lower scale. The image itself when it has no
    // more pixels than that, or when the bound is empty.
    static std::shared_ptr<UIImage> reducedToShownPixels(const std::shared_ptr<UIImage>& image, CGSize shownPixels);
};

class ImageCache::PendingLoad {
public:
    void cancel();

private:
    friend class ImageCache;
    // Hands the bytes read (nullopt: none) on unless the load was called off.
    void decode(std::optional<std::string> bytes, LoadCompletion completion);

    std::mutex mutex_;
    bool cancelled_ = false;
    std::shared_ptr<UIImageDecodeQueue::Request> decode_;
};
