#include "XPRightImageButton.h"

#include "Common/UIKitHelpers.h"
#include "UIKit/UIImage.h"

XPRightImageButton::XPRightImageButton(CGRect frame) : XPImageTitleButton(frame, defaultFont(15)) {}

CGRect XPRightImageButton::titleRectForContentRect(CGRect contentRect) const {
    if (!title()) return CGRectZero;
    CGSize content = contentRect.size;
    double titleWidth = measuredTitleSize().width;
    double imageWidth = storedImageSize().width;
    double x = (content.width - titleWidth - imageTextSpace() - imageWidth) * 0.5;
    return CGRectMake(x, 0, titleWidth, content.height);
}

CGRect XPRightImageButton::imageRectForContentRect(CGRect contentRect) const {
    if (!image()) return CGRectZero;
    CGSize content = contentRect.size;
    double titleWidth = title() ? measuredTitleSize().width : 0;
    CGSize imageSize = storedImageSize();
    double x = titleWidth + imageTextSpace() + (content.width - titleWidth - imageTextSpace() - imageSize.width) * 0.5;
    double y = (content.height - imageSize.height) * 0.5;
    return CGRectMake(x, y, imageSize.width, imageSize.height);
}
