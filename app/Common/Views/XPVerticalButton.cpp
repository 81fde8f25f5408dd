#include "XPVerticalButton.h"

#include "UIKit/UIImage.h"

XPVerticalButton::XPVerticalButton(CGRect frame) : XPImageTitleButton(frame) {}

CGRect XPVerticalButton::imageRectForContentRect(CGRect contentRect) const {
    if (!image()) return CGRectZero;
    CGSize content = contentRect.size;
    CGSize imageSize = storedImageSize();
    double titleHeight = measuredTitleSize().height;
    double x = (content.width - imageSize.width) * 0.5;
    double y = (content.height - (titleHeight + imageSize.height + imageTextSpace())) * 0.5;
    return CGRectMake(x, y, imageSize.width, imageSize.height);
}

CGRect XPVerticalButton::titleRectForContentRect(CGRect contentRect) const {
    if (!title()) return CGRectZero;
    CGSize content = contentRect.size;
    CGSize titleSize = measuredTitleSize();
    double imageHeight = storedImageSize().height;
    double x = (content.width - titleSize.width) * 0.5;
    double y = (content.height - (titleSize.height + imageHeight + imageTextSpace())) * 0.5 + imageHeight +
               imageTextSpace();
    return CGRectMake(x, y, titleSize.width, titleSize.height);
}
