/*
 * Keeps the last image, title, font and spacing a caller set, passes the image and title to the
 * button base, and asks for a fresh layout after each change; subclasses read the stored values
 * through measuredTitleSize and storedImageSize to place the block.
 */
#include "XPImageTitleButton.h"

#include "Common/AppStringHelpers.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"

XPImageTitleButton::XPImageTitleButton(CGRect frame, std::shared_ptr<UIFont> titleFont)
    : UIButton(frame), titleFont_(std::move(titleFont)) {}

void XPImageTitleButton::relayout() {
    // Runs any pending layout first, then marks the button dirty so the next pass uses the new
    // values.
    layoutIfNeeded();
    setNeedsLayout();
}

void XPImageTitleButton::setImageTextSpace(double space) {
    imageTextSpace_ = space;
    relayout();
}

void XPImageTitleButton::setTitleFont(std::shared_ptr<UIFont> font) {
    // A null font is stored, so measuring gives the title no room, but the label keeps its earlier
    // font.
    if (font) titleLabel()->setFont(font);
    titleFont_ = std::move(font);
    relayout();
}

void XPImageTitleButton::setImage(std::shared_ptr<UIImage> image, UIControlState state) {
    UIButton::setImage(image, state);
    image_ = std::move(image);
    relayout();
}

void XPImageTitleButton::setTitle(const std::optional<std::string>& title, UIControlState state) {
    UIButton::setTitle(title, state);
    title_ = title;
    relayout();
}

CGSize XPImageTitleButton::measuredTitleSize() const {
    if (!title_ || !titleFont_) return CGSizeZero;
    return AppStringHelpers::singleLineSizeWithFont(*title_, titleFont_);
}

CGSize XPImageTitleButton::storedImageSize() const { return image_ ? image_->size() : CGSizeZero; }
