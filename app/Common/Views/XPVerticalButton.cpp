#include "XPVerticalButton.h"

#include "Common/AppStringHelpers.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"

XPVerticalButton::XPVerticalButton(CGRect frame) : UIButton(frame) {}

void XPVerticalButton::relayout() {
    layoutIfNeeded();
    setNeedsLayout();
}

void XPVerticalButton::setImageTextSpace(double space) {
    imageTextSpace_ = space;
    relayout();
}

void XPVerticalButton::setTitleFont(std::shared_ptr<UIFont> font) {
    if (font) titleLabel()->setFont(font);
    titleFont_ = std::move(font);
    relayout();
}

void XPVerticalButton::setImage(std::shared_ptr<UIImage> image, UIControlState state) {
    UIButton::setImage(image, state);
    image_ = std::move(image);
    relayout();
}

void XPVerticalButton::setTitle(const std::optional<std::string>& title, UIControlState state) {
    UIButton::setTitle(title, state);
    title_ = title;
    relayout();
}

CGSize XPVerticalButton::measuredTitleSize() const {
    if (!title_ || !titleFont_) return CGSizeZero;
    return AppStringHelpers::singleLineSizeWithFont(*title_, titleFont_);
}

CGSize XPVerticalButton::storedImageSize() const { return image_ ? image_->size() : CGSizeZero; }

CGRect XPVerticalButton::imageRectForContentRect(CGRect contentRect) const {
    if (!image_) return CGRectZero;
    CGSize content = contentRect.size;
    CGSize imageSize = storedImageSize();
    double titleHeight = measuredTitleSize().height;
    double x = (content.width - imageSize.width) * 0.5;
    double y = (content.height - (titleHeight + imageSize.height + imageTextSpace_)) * 0.5;
    return CGRectMake(x, y, imageSize.width, imageSize.height);
}

CGRect XPVerticalButton::titleRectForContentRect(CGRect contentRect) const {
    if (!title_) return CGRectZero;
    CGSize content = contentRect.size;
    CGSize titleSize = measuredTitleSize();
    double imageHeight = storedImageSize().height;
    double x = (content.width - titleSize.width) * 0.5;
    double y = (content.height - (titleSize.height + imageHeight + imageTextSpace_)) * 0.5 + imageHeight +
               imageTextSpace_;
    return CGRectMake(x, y, titleSize.width, titleSize.height);
}
