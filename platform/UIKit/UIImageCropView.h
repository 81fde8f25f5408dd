#pragma once
#include <memory>

#include "CGGeometry.h"
#include "UIControl.h"

class UIImage;
class UIImageView;

// The square frame of the picture picker's editing step: the picture behind a square window in the
// middle of the view, the rest of it dimmed. At first the picture's shorter side fills the frame, centred.
// A person moves the picture by dragging it and scales it with the wheel (up to four times); the frame
// always stays covered by the picture.
class UIImageCropView : public UIControl {
public:
    static constexpr double kMaximumZoomFactor = 4;

    UIImageCropView(CGRect frame, std::shared_ptr<UIImage> image);

    const std::shared_ptr<UIImage>& image() const { return image_; }
    // The square window, in this view's points.
    CGRect cropFrame() const { return cropFrame_; }
    // The part of the picture inside the window, in whole pixels of the picture.
    CGRect cropRect() const;

    bool beginDragFromUser(CGPoint startInView, bool horizontal) override;
    void dragFromUser(CGPoint translation) override;
    bool scrollFromUser(CGPoint pointInView, CGPoint delta) override;

private:
    CGSize pictureSize() const;  // in points, at the current zoom
    // Keeps the window covered and shows the picture where it now is.
    void placePicture();
    void addDimming();

    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImageView> pictureView_;
    CGRect cropFrame_{};
    double minimumZoom_ = 1;  // points per pixel
    double zoom_ = 1;
    CGPoint origin_{};  // the picture's top left corner, in this view's points
};
