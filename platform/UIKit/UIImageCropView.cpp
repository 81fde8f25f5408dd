/*
 * Lets a person place and zoom a picture behind a fixed square window, and reports which square of
 * picture pixels lies inside it. The constructor sets the window, the minimum zoom and a centred
 * origin, then adds the picture view, four dimming strips and a border. Drags and wheel steps
 * change origin_ and zoom_, and each change ends in placePicture. placePicture clamps the origin
 * so the picture covers the window, then moves the picture view.
 */
#include "UIImageCropView.h"

#include <algorithm>
#include <cmath>

#include "UIColor.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UITouchTracker.h"

namespace {
// A wheel notch scales the picture by this factor.
constexpr double kZoomPerNotch = 1.1;
constexpr double kDimmingAlpha = 0.55;

// The value moved into [low, high]; `high` wins should the two cross.
double within(double value, double low, double high) { return std::min(std::max(value, low), high); }
}  // namespace

UIImageCropView::UIImageCropView(CGRect frame, std::shared_ptr<UIImage> image)
    : UIControl(frame), image_(std::move(image)) {
    setBackgroundColor(UIColor::blackColor());
    setClipsToBounds(true);
    // The window's side is the frame's shorter side, centred: a 400 × 300 frame gives a side of
    // 300 at (50, 0).
    const double side = std::max(0.0, std::min(frame.size.width, frame.size.height));
    cropFrame_ = CGRectMake((frame.size.width - side) / 2, (frame.size.height - side) / 2, side, side);
    const int shorterSide = image_ ? std::min(image_->pixelWidth(), image_->pixelHeight()) : 0;
    // The picture's shorter side exactly fills the window: 1200 × 900 pixels in a 300-point window
    // gives 1/3 point per pixel. With no image or an empty one, the zoom stays 1.
    if (shorterSide > 0) minimumZoom_ = side / shorterSide;
    zoom_ = minimumZoom_;
    const CGSize size = pictureSize();
    origin_ = {CGRectGetMidX(cropFrame_) - size.width / 2, CGRectGetMidY(cropFrame_) - size.height / 2};

    pictureView_ = std::make_shared<UIImageView>(image_);
    pictureView_->setContentMode(UIViewContentMode::ScaleToFill);
    addSubview(pictureView_);
    addDimming();
    placePicture();
}

void UIImageCropView::addDimming() {
    const CGRect bounds = this->bounds();
    const CGRect window = cropFrame_;
    // Strips above, below, left and right of the window. The top and bottom strips span the full
    // width, while the side strips are only as tall as the window, so no area is dimmed twice.
    for (const CGRect& area :
         {CGRectMake(0, 0, bounds.size.width, window.origin.y),
          CGRectMake(0, CGRectGetMaxY(window), bounds.size.width,
                     std::max(0.0, bounds.size.height - CGRectGetMaxY(window))),
          CGRectMake(0, window.origin.y, window.origin.x, window.size.height),
          CGRectMake(CGRectGetMaxX(window), window.origin.y, std::max(0.0, bounds.size.width - CGRectGetMaxX(window)),
                     window.size.height)}) {
        auto dimming = UIView::create(area);
        dimming->setBackgroundColor(UIColor::colorWithWhite(0, kDimmingAlpha));
        dimming->setUserInteractionEnabled(false);
        addSubview(dimming);
    }
    auto border = UIView::create(window);
    border->setBorderWidth(1);
    border->setBorderColor(UIColor::colorWithWhite(1, 0.8));
    border->setUserInteractionEnabled(false);
    addSubview(border);
}

CGSize UIImageCropView::pictureSize() const {
    if (!image_) return {0, 0};
    return {image_->pixelWidth() * zoom_, image_->pixelHeight() * zoom_};
}

CGRect UIImageCropView::cropRect() const {
    if (!image_ || zoom_ <= 0) return CGRectZero;
    // Converts the window back into pixels: at zoom 1/3, with window x 50 and origin x 20, x is 30
    // × 3 = 90. The origin is clamped so the square stays inside the picture.
    const double side = std::round(cropFrame_.size.width / zoom_);
    const double x = std::round((cropFrame_.origin.x - origin_.x) / zoom_);
    const double y = std::round((cropFrame_.origin.y - origin_.y) / zoom_);
    return CGRectMake(within(x, 0, std::max(0.0, image_->pixelWidth() - side)),
                      within(y, 0, std::max(0.0, image_->pixelHeight() - side)), side, side);
}

bool UIImageCropView::beginDragFromUser(CGPoint, bool) { return image_ != nullptr; }

void UIImageCropView::dragFromUser(CGPoint translation) {
    origin_.x += translation.x;
    origin_.y += translation.y;
    placePicture();
}

bool UIImageCropView::scrollFromUser(CGPoint pointInView, CGPoint delta) {
    if (!image_) return false;
    // Each notch of negative delta.y zooms in by 1.1, and each positive notch zooms out by the
    // same factor; fractional notches give fractional powers.
    const double wanted = zoom_ * std::pow(kZoomPerNotch, -delta.y / UITouchTracker::kWheelNotch);
    const double zoom = std::clamp(wanted, minimumZoom_, minimumZoom_ * kMaximumZoomFactor);
    // The point under the pointer stays where it is.
    origin_.x = pointInView.x - (pointInView.x - origin_.x) * zoom / zoom_;
    origin_.y = pointInView.y - (pointInView.y - origin_.y) * zoom / zoom_;
    zoom_ = zoom;
    placePicture();
    return true;
}

void UIImageCropView::placePicture() {
    const CGSize size = pictureSize();
    // The picture's far edge may not pass inside the window's far edge, and its near edge may not
    // pass inside the window's near edge. If the picture is smaller than the window, `within`
    // favours the window's near edge.
    origin_.x = within(origin_.x, CGRectGetMaxX(cropFrame_) - size.width, cropFrame_.origin.x);
    origin_.y = within(origin_.y, CGRectGetMaxY(cropFrame_) - size.height, cropFrame_.origin.y);
    pictureView_->setFrame(CGRectMake(origin_.x, origin_.y, size.width, size.height));
}
