#include "XPRightImageButton.h"

#include "Common/AppStringHelpers.h"
#include "Common/UIKitHelpers.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"

XPRightImageButton::XPRightImageButton(CGRect frame) : UIButton(frame), titleFont_(defaultFont(15)) {}

void XPRightImageButton::relayout() {
    layoutIfNeeded();
    setNeedsLayout();
}

void XPRightImageButton::setImageTextSpace(double space) {
    imageTextSpace_ = space;
    relayout();
}

void XPRightImageButton::setTitleFont(std::shared_ptr<UIFont> font) {
    if (font) titleLabel()->setFont(font);
    titleFont_ = std::move(font);
    relayout();
}

void XPRightImageButton::setImage(std::shared_ptr<UIImage> image, UIControlState state) {
    UIButton::setImage(image, state);
    image_ = std::move(image);
    relayout();
}

void XPRightImageButton::setTitle(const std::optional<std::string>& title, UIControlState state) {
    UIButton::setTitle(title, state);
    title_ = title;
    relayout();
}

// Without a font the title takes no room.
CGSize XPRightImageButton::measuredTitleSize() const {
    if (!title_ || !titleFont_) return CGSizeZero;
    return AppStringHelpers::singleLineSizeWithFont(*title_, titleFont_);
}

CGSize XPRightImageButton::storedImageSize() const { return image_ ? image_->size() : CGSizeZero; }

CGRect XPRightImageButton::titleRectForContentRect(CGRect contentRect) const {
    if (!title_) return CGRectZero;
    CGSize content = contentRect.size;
    double titleWidth = measuredTitleSize().width;
    double imageWidth = storedImageSize().width;
    double x = (content.width - titleWidth - imageTextSpace_ - imageWidth) * 0.5;
    return CGRectMake(x, 0, titleWidth, content.height);
}

CGRect XPRightImageButton::imageRectForContentRect(CGRect contentRect) const {
    if (!image_) return CGRectZero;
    CGSize content = contentRect.size;
    double titleWidth = title_ ? measuredTitleSize().width : 0;
    CGSize imageSize = storedImageSize();
    double x = titleWidth + imageTextSpace_ + (content.width - titleWidth - imageTextSpace_ - imageSize.width) * 0.5;
    double y = (content.height - imageSize.height) * 0.5;
    return CGRectMake(x, y, imageSize.width, imageSize.height);
}
