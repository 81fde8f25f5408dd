#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "UIKit/UIImageView.h"

class NSURLSessionDataTask;
class XPImageViewRequestor;

// An image view that shows a remote picture: the requestor's placeholder first, then the copy in the
// image cache, else a download through the shared URL session that is stored in the cache. Loaded
// pictures fade in over 0.3 s unless the requestor says otherwise; a cached one read on the calling
// thread shows at once.
//
// A picture larger than the view shows it (filled or fitted into its bounds at the screen's scale) is
// kept with only the pixels the view draws; its size in points stays the same.
//
// Only the latest setRequestor counts: an earlier cache read or download that finishes later is
// dropped, so a reused view never shows the picture of an earlier row.
//
// Pictures are downloaded over the picture session (PictureSession: a few at a time, apart from the API's
// requests) and take their share of the picture budget (MemoryBudget::pictures()): a body counts as it
// arrives, at most kMaximumImageBytes of it, and a decode waits for room (UIImageDecodeQueue). A picture
// the budget cuts or drops leaves the placeholder. A view that leaves its window (removed, its cell
// reused, its tab hidden) calls off its cache read, download and decode; back in a window it loads the
// picture again.
class XPImageView : public UIImageView {
public:
    // The overlay subview that carries a picture while it fades in.
    static constexpr int64_t kFadeOverlayTag = 1254;
    static constexpr double kFadeDuration = 0.3;
    // Bodies larger than this are not decoded (the session's own cap applies to the transfer).
    static constexpr size_t kMaximumImageBytes = 8 * 1024 * 1024;

    explicit XPImageView(CGRect frame = CGRectZero);
    explicit XPImageView(std::shared_ptr<UIImage> image);
    XPImageView(std::shared_ptr<UIImage> image, std::shared_ptr<UIImage> highlightedImage);
    static std::shared_ptr<XPImageView> create(CGRect frame = CGRectZero);
    ~XPImageView() override;

    void awakeFromNib() override;
    void didMoveToWindow() override;

    // Shows the requestor's picture; cancels the download this view started last and the decode of what
    // it brought (a decode waiting for a thread is dropped, a running one stops at its next piece; a view
    // destroyed does the same). Main thread only.
    // Failures leave the placeholder and are not reported.
    void setRequestor(const std::shared_ptr<XPImageViewRequestor>& requestor);
    // Cancels the download this view started last and its decode, when they still run.
    void cancel();
    // The download this view started last while it runs; nullptr once it ended.
    std::shared_ptr<NSURLSessionDataTask> downloadImageTask() const;

private:
    struct DownloadSlot;

    void onCacheLoaded(const std::shared_ptr<UIImage>& image, const std::shared_ptr<XPImageViewRequestor>& requestor,
                       uint64_t load);
    void startDownload(const std::shared_ptr<XPImageViewRequestor>& requestor, uint64_t load);
    // The device pixels the view draws a picture into; empty when its content mode does not scale.
    CGSize shownPixels() const;
    void showLoadedImage(const std::shared_ptr<UIImage>& image, bool animated);
    void fadeInImage(const std::shared_ptr<UIImage>& image);
    void removeFadeOverlay();
    bool isLatestLoad(uint64_t load) const { return load == latestLoad_; }
    std::weak_ptr<XPImageView> weakSelf();

    std::shared_ptr<DownloadSlot> downloadSlot_;
    // Counts setRequestor calls and loads called off; results carry the count they were started under.
    // Main thread only.
    uint64_t latestLoad_ = 0;
    // The requestor whose picture is loading, and the one whose load leaving the window called off.
    std::shared_ptr<XPImageViewRequestor> loading_;
    std::shared_ptr<XPImageViewRequestor> calledOff_;
};
