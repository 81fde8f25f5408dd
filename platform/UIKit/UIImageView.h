#pragma once
#include <memory>
#include <vector>

#include "UIView.h"

class UIImage;

// Shows an image (the highlighted image while highlighted) drawn per the view's contentMode.
// Its size fits the image.
class UIImageView : public UIView {
public:
    explicit UIImageView(CGRect frame = CGRectZero);
    // Frame of the image's size at the origin.
    explicit UIImageView(std::shared_ptr<UIImage> image);
    static std::shared_ptr<UIImageView> create(CGRect frame = CGRectZero);

    std::shared_ptr<UIImage> image() const { return image_; }
    virtual void setImage(std::shared_ptr<UIImage> image);
    std::shared_ptr<UIImage> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<UIImage> image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    // The image drawn now.
    std::shared_ptr<UIImage> displayedImage() const;

    const std::vector<std::shared_ptr<UIImage>>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<std::shared_ptr<UIImage>> images) { animationImages_ = std::move(images); }
    void startAnimating() { animating_ = true; }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;

    // Where contentMode places an image of `imageSize` inside `bounds` (may extend past it for aspect fill).
    static CGRect imageRectForContentMode(UIViewContentMode mode, CGSize imageSize, CGRect bounds);

private:
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> highlightedImage_;
    bool highlighted_ = false;
    std::vector<std::shared_ptr<UIImage>> animationImages_;
    bool animating_ = false;
};
