/*
 * Holds an image and, when highlighted, shows its highlighted image instead, while its size and
 * intrinsic size follow the image. imageRectForContentMode works out where an image of a given
 * size lands in some bounds for each content mode.
 */
#include "UIImageView.h"

#include <algorithm>

#include "UIImage.h"

// Image views ignore touches by default.
UIImageView::UIImageView(CGRect frame) : UIView(frame) { setUserInteractionEnabled(false); }

UIImageView::UIImageView(std::shared_ptr<UIImage> image)
    : UIView(image ? CGRect{{0, 0}, image->size()} : CGRectZero), image_(std::move(image)) {
    setUserInteractionEnabled(false);
}

std::shared_ptr<UIImageView> UIImageView::create(CGRect frame) { return std::make_shared<UIImageView>(frame); }

void UIImageView::setImage(std::shared_ptr<UIImage> image) {
    // Setting the same pointer again leaves the intrinsic size as it is.
    if (image == image_) return;
    image_ = std::move(image);
    invalidateIntrinsicContentSize();
}

std::shared_ptr<UIImage> UIImageView::displayedImage() const {
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

CGSize UIImageView::sizeThatFits(CGSize) const { return image_ ? image_->size() : CGSizeZero; }

CGSize UIImageView::intrinsicContentSize() const {
    // With no image the view has no intrinsic size on either axis.
    if (!image_) return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
    return image_->size();
}

CGRect UIImageView::imageRectForContentMode(UIViewContentMode mode, CGSize imageSize, CGRect bounds) {
    double w = imageSize.width, h = imageSize.height;
    double bw = bounds.size.width, bh = bounds.size.height;
    double x0 = bounds.origin.x, y0 = bounds.origin.y;
    switch (mode) {
        case UIViewContentMode::ScaleToFill:
        case UIViewContentMode::Redraw: return bounds;
        case UIViewContentMode::ScaleAspectFit:
        case UIViewContentMode::ScaleAspectFill: {
            // A zero-size image simply fills the bounds, avoiding a division by zero.
            if (w <= 0 || h <= 0) return bounds;
            double sx = bw / w, sy = bh / h;
            // A 200 × 100 image in 100 × 100 bounds: fit takes 0.5, giving 100 × 50 at y 25; fill
            // takes 1, giving 200 × 100 at x −50.
            double s = mode == UIViewContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            double dw = w * s, dh = h * s;
            return CGRectMake(x0 + (bw - dw) / 2, y0 + (bh - dh) / 2, dw, dh);
        }
        // These modes keep the image's own size, so it may extend past the bounds.
        case UIViewContentMode::Center: return CGRectMake(x0 + (bw - w) / 2, y0 + (bh - h) / 2, w, h);
        case UIViewContentMode::Top: return CGRectMake(x0 + (bw - w) / 2, y0, w, h);
        case UIViewContentMode::Bottom: return CGRectMake(x0 + (bw - w) / 2, y0 + bh - h, w, h);
        case UIViewContentMode::Left: return CGRectMake(x0, y0 + (bh - h) / 2, w, h);
        case UIViewContentMode::Right: return CGRectMake(x0 + bw - w, y0 + (bh - h) / 2, w, h);
        case UIViewContentMode::TopLeft: return CGRectMake(x0, y0, w, h);
        case UIViewContentMode::TopRight: return CGRectMake(x0 + bw - w, y0, w, h);
        case UIViewContentMode::BottomLeft: return CGRectMake(x0, y0 + bh - h, w, h);
        case UIViewContentMode::BottomRight: return CGRectMake(x0 + bw - w, y0 + bh - h, w, h);
    }
    // Reached only for a value outside the listed modes.
    return bounds;
}
