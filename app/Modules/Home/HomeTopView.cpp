/*
 * Shows one banner item as an aspect-filling image view sized to the frame, whose picture
 * configureView loads from the item's address.
 */
#include "Modules/Home/HomeTopView.h"

#include "Common/Views/XPImageView.h"
#include "Common/Views/XPImageViewRequestor.h"
#include "Modules/Home/HomeTopViewModel.h"
#include "UIKit/UIColor.h"

HomeTopView::HomeTopView(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::clearColor());
    imageV_ = XPImageView::create(CGRectMake(0, 0, frame.size.width, frame.size.height));
    imageV_->setContentMode(UIViewContentMode::ScaleAspectFill);
    addSubview(imageV_);
}

std::shared_ptr<HomeTopView> HomeTopView::create(CGRect frame) { return std::make_shared<HomeTopView>(frame); }

void HomeTopView::configureView(const std::shared_ptr<HomeTopViewModel>& item) {
    model_ = item;
    // The item is stored even when it is null or the image view is missing. Only the picture load
    // is skipped.
    if (!imageV_ || !item) return;
    imageV_->setRequestor(XPImageViewRequestor::create(item->imageURLString));
}
