/*
 * Loads a requestor's picture in stages: the placeholder, then a cache read (on the calling thread
 * or as a pending load), then a download whose bytes go to the decode queue, are saved to the
 * cache, scaled to the shown pixels and posted to the main thread. Each stage carries a load
 * number taken from latestLoad_; setRequestor and leaving the window raise it, and a result whose
 * number is no longer the latest is dropped. DownloadSlot, shared by the view and its completions,
 * holds the running task, decode and cache read under a mutex, so the main thread can cancel them
 * while background threads finish.
 */
#include "Common/Views/XPImageView.h"

#include <mutex>
#include <utility>

#include "Common/ImageCache.h"
#include "Common/Logging.h"
#include "Common/Views/XPImageViewRequestor.h"
#include "Foundation/Dispatch.h"
#include "Foundation/MemoryBudget.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLSession.h"
#include "Foundation/TransportPolicy.h"
#include "UIKit/PictureSession.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageDecodeQueue.h"
#include "UIKit/UIScreen.h"

// The running download of a view and the decode of what it brought. Download completions (on the
// session's thread, then on a decode thread) reach it without touching the view itself.
struct XPImageView::DownloadSlot {
    // Guards every field below, since the session and decode threads reach the slot while the main
    // thread cancels.
    std::mutex mutex;
    // Weak, so the slot does not keep a finished task alive; current() gives nullptr once no one
    // else holds it.
    std::weak_ptr<NSURLSessionDataTask> task;
    std::shared_ptr<UIImageDecodeQueue::Request> decode;
    std::shared_ptr<ImageCache::PendingLoad> cacheRead;
    // A background completion compares its own load with this number before decoding or saving.
    uint64_t load = 0;  // the load whose download may still be decoded (0: none)

    std::shared_ptr<NSURLSessionDataTask> current() {
        std::lock_guard lock(mutex);
        return task.lock();
    }
    void hold(const std::shared_ptr<NSURLSessionDataTask>& newTask) {
        std::lock_guard lock(mutex);
        task = newTask;
    }
    void holdCacheRead(std::shared_ptr<ImageCache::PendingLoad> read) {
        std::lock_guard lock(mutex);
        cacheRead = std::move(read);
    }
    // Calls off the running download and decode; from now on only `newLoad`'s bytes are decoded.
    void cancel(uint64_t newLoad) {
        std::shared_ptr<NSURLSessionDataTask> running;
        std::shared_ptr<UIImageDecodeQueue::Request> decoding;
        std::shared_ptr<ImageCache::PendingLoad> reading;
        {
            std::lock_guard lock(mutex);
            load = newLoad;
            running = task.lock();
            decoding = std::move(decode);
            reading = std::move(cacheRead);
        }
        if (reading) reading->cancel();
        if (running) running->cancel();
        if (decoding) decoding->cancel();
    }
    bool wants(uint64_t forLoad) {
        std::lock_guard lock(mutex);
        return forLoad == load;
    }
    // Hands downloaded bytes to the decode queue while the view still wants them.
    void startDecode(uint64_t forLoad, std::string bytes, UIImageDecodeQueue::Completion completion) {
        std::lock_guard lock(mutex);
        if (forLoad == load) decode = UIImageDecodeQueue::decode(std::move(bytes), std::move(completion));
    }
    // Clears the slot only while it still holds `finished` (a later download may have replaced it).
    void releaseIfHolding(const std::weak_ptr<NSURLSessionDataTask>& finished) {
        std::lock_guard lock(mutex);
        // Neither owner_before ordering the other means both share one control block; this works
        // on weak pointers even after the task has expired.
        const bool same = !task.owner_before(finished) && !finished.owner_before(task);
        if (!same) return;
        task.reset();
        decode.reset();
    }
};

XPImageView::XPImageView(CGRect frame) : UIImageView(frame), downloadSlot_(std::make_shared<DownloadSlot>()) {
    // Clipping keeps a picture that fills by aspect from drawing past the view's bounds.
    setClipsToBounds(true);
}

XPImageView::XPImageView(std::shared_ptr<UIImage> image)
    : UIImageView(std::move(image)), downloadSlot_(std::make_shared<DownloadSlot>()) {
    setClipsToBounds(true);
}

XPImageView::XPImageView(std::shared_ptr<UIImage> image, std::shared_ptr<UIImage> highlightedImage)
    : XPImageView(std::move(image)) {
    setHighlightedImage(std::move(highlightedImage));
}

std::shared_ptr<XPImageView> XPImageView::create(CGRect frame) { return std::make_shared<XPImageView>(frame); }

XPImageView::~XPImageView() {
    // Load 0 is never a real load, because latestLoad_ is raised before each use, so no later
    // download of this view is decoded.
    cancel();
    debugLog(description() + " dealloc");
}

void XPImageView::awakeFromNib() {
    UIImageView::awakeFromNib();
    setClipsToBounds(true);
}

std::weak_ptr<XPImageView> XPImageView::weakSelf() {
    // A view not held by a shared_ptr gets an empty pointer, so its completions never reach it.
    return std::dynamic_pointer_cast<XPImageView>(weak_from_this().lock());
}

std::shared_ptr<NSURLSessionDataTask> XPImageView::downloadImageTask() const { return downloadSlot_->current(); }

// Passing 0 cancels the running work and leaves no load wanted; latestLoad_ is not raised.
void XPImageView::cancel() { downloadSlot_->cancel(0); }

void XPImageView::didMoveToWindow() {
    UIImageView::didMoveToWindow();
    if (!window()) {
        // Leaving the window keeps the requestor in calledOff_ and raises the load number, so any
        // result still in flight is dropped.
        if (!loading_) return;
        calledOff_ = std::exchange(loading_, nullptr);
        downloadSlot_->cancel(++latestLoad_);
    } else if (auto requestor = std::exchange(calledOff_, nullptr)) {
        setRequestor(requestor);
    }
}

void XPImageView::setRequestor(const std::shared_ptr<XPImageViewRequestor>& requestor) {
    removeFadeOverlay();
    // The number is taken first, so everything started below carries it and all earlier work stops
    // counting.
    const uint64_t load = ++latestLoad_;
    downloadSlot_->cancel(load);
    loading_.reset();
    // Both are cleared, so a new requestor also replaces one whose load was called off.
    calledOff_.reset();
    if (!requestor) return;
    // An empty address shows only the placeholder and starts no load.
    if (requestor->urlString.empty()) {
        setImage(requestor->defaultImage);
        return;
    }
    if (requestor->asyncLoadImage) {
        setImage(requestor->defaultImage);
        loading_ = requestor;
        // The pending read is stored so cancel can call it off; the callback holds the view weakly
        // and carries this load's number.
        downloadSlot_->holdCacheRead(ImageCache::asyncLoadImageFromLocalCache(
            requestor->urlString, requestor->maxImageSize, shownPixels(),
            [weak = weakSelf(), requestor, load](std::shared_ptr<UIImage> image) {
                if (auto view = weak.lock()) view->onCacheLoaded(image, requestor, load);
            }));
        return;
    }
    // A picture read on the calling thread is shown at once, without the fade.
    if (auto cached = ImageCache::loadImageFromLocalCache(requestor->urlString, requestor->maxImageSize)) {
        setImage(ImageCache::reducedToShownPixels(cached, shownPixels()));
        return;
    }
    setImage(requestor->defaultImage);
    loading_ = requestor;
    startDownload(requestor, load);
}

void XPImageView::onCacheLoaded(const std::shared_ptr<UIImage>& image,
                                const std::shared_ptr<XPImageViewRequestor>& requestor, uint64_t load) {
    // A read that finishes after a newer setRequestor, or after leaving the window, is dropped.
    if (!isLatestLoad(load)) return;
    if (image)
        showLoadedImage(image, requestor->showAnimation);
    else
        startDownload(requestor, load);
}

void XPImageView::startDownload(const std::shared_ptr<XPImageViewRequestor>& requestor, uint64_t load) {
    // The requestor's own address is replaced; an address that is not valid UTF-8 becomes empty.
    requestor->urlString = XPImageViewRequestor::percentEscaped(requestor->urlString);
    auto url = NSURL::URLWithString(requestor->urlString);
    // On a rejected address the placeholder stays, and loading_ still holds the requestor.
    if (!url || !TransportPolicy::allows(url.get())) return;

    // These values are copied now, so the background completion never reads the requestor or the
    // view.
    const std::string address = requestor->urlString;
    const CGSize maxSize = requestor->maxImageSize;
    const CGSize shown = shownPixels();
    const bool animated = requestor->showAnimation;
    // The completion must exist before the task, so the task's weak pointer is passed through this
    // box and filled in once the task is made.
    auto self = std::make_shared<std::weak_ptr<NSURLSessionDataTask>>();
    auto completion = [weak = weakSelf(), slot = downloadSlot_, self, address, maxSize, shown, animated, load](
                          std::optional<std::string> data, std::shared_ptr<NSURLResponse>, std::optional<NSError>) {
        // Bodies over kMaximumImageBytes, failed transfers and views already gone are dropped
        // before any decode.
        if (weak.expired() || !data || data->size() > kMaximumImageBytes) return;
        // The task stays the view's download until its picture is decoded.
        auto onDecoded = [weak, slot, self, task = self->lock(), address, maxSize, shown, animated,
                          load](std::shared_ptr<UIImage> image) {
            // A view that has let the picture go while it was decoded or stored spares the rest.
            if (!image || !slot->wants(load)) return;
            // The cache is given a check, so it can skip storing once the view no longer wants
            // this load.
            ImageCache::save(image, address, [slot, load] { return slot->wants(load); });
            // The picture is first bounded by maxImageSize, then cut down to the pixels the view
            // draws.
            auto scaled = ImageCache::reducedToShownPixels(ImageCache::maxImage(image, maxSize), shown);
            // latestLoad_ is read only on the main thread, so the load is checked again there
            // before showing.
            dispatch_async(dispatch_get_main_queue(), [weak, scaled, animated, load] {
                auto view = weak.lock();
                if (view && view->isLatestLoad(load)) view->showLoadedImage(scaled, animated);
            });
            // Once the picture is on its way to the main thread: a view no longer downloading has it queued.
            slot->releaseIfHolding(*self);
        };
        // startDecode itself checks the load under the lock, so a cancel between the download and
        // this call stops the decode.
        slot->startDecode(load, std::move(*data), std::move(onDecoded));
    };
    auto task = PictureSession::shared()->dataTaskWithURL(url, std::move(completion));
    // The body counts against the picture budget as it arrives, up to kMaximumImageBytes.
    task->countBodyAgainst(MemoryBudget::pictures(), kMaximumImageBytes);
    *self = task;
    downloadSlot_->hold(task);
    task->resume();
}

// For example, bounds of 100 × 50 points on a screen of scale 2 give 200 × 100 pixels.
CGSize XPImageView::shownPixels() const {
    const UIViewContentMode mode = contentMode();
    const bool scales = mode == UIViewContentMode::ScaleToFill || mode == UIViewContentMode::ScaleAspectFit ||
                        mode == UIViewContentMode::ScaleAspectFill;
    if (!scales) return CGSizeZero;
    const double scale = UIScreen::mainScreen()->scale();
    return {bounds().size.width * scale, bounds().size.height * scale};
}

void XPImageView::showLoadedImage(const std::shared_ptr<UIImage>& image, bool animated) {
    // Clearing loading_ means a picture already shown is not loaded again when the view leaves and
    // re-enters a window.
    loading_.reset();
    if (animated)
        fadeInImage(image);
    else
        setImage(image);
}

void XPImageView::removeFadeOverlay() {
    // viewWithTag can return the view itself when its own tag matches, and that view must not be
    // removed.
    if (auto overlay = viewWithTag(kFadeOverlayTag); overlay && overlay.get() != this) overlay->removeFromSuperview();
}

void XPImageView::fadeInImage(const std::shared_ptr<UIImage>& image) {
    removeFadeOverlay();
    auto overlay = std::make_shared<UIImageView>(bounds());
    overlay->setImage(image);
    overlay->setTag(kFadeOverlayTag);
    overlay->setContentMode(contentMode());
    overlay->setAlpha(0);
    // Index 0 places it under any other subviews but still over the view's own image.
    insertSubviewAtIndex(overlay, 0);
    std::weak_ptr<UIImageView> weakOverlay = overlay;
    UIView::animateWithDuration(
        kFadeDuration, [overlay] { overlay->setAlpha(1.0); },
        [weak = weakSelf(), weakOverlay, image](bool finished) {
            if (!finished) return;
            auto view = weak.lock();
            if (!view) return;
            // Once the fade finishes, the picture moves to the view itself and the overlay goes.
            view->setImage(image);
            if (auto overlay = weakOverlay.lock()) overlay->removeFromSuperview();
        });
}
