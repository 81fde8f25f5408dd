#pragma once
#include <memory>

#include "UIKit/UIView.h"

class HomeTopViewModel;
class XPImageView;

// The picture of one banner item, filling the view.
class HomeTopView : public UIView {
public:
    explicit HomeTopView(CGRect frame);
    static std::shared_ptr<HomeTopView> create(CGRect frame);

    // The banner is 15/32 as high as it is wide.
    static double heightFromWidth(double width) { return width * 0.46875; }

    // Loads the item's picture through the image cache.
    void configureView(const std::shared_ptr<HomeTopViewModel>& item);

    std::shared_ptr<XPImageView> imageV() const { return imageV_; }
    std::shared_ptr<HomeTopViewModel> model() const { return model_; }

private:
    std::shared_ptr<XPImageView> imageV_;
    std::shared_ptr<HomeTopViewModel> model_;
};
