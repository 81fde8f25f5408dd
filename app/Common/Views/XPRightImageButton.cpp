#include "XPRightImageButton.h"

#include <algorithm>

#include "Common/UIKitHelpers.h"
#include "UIKit/UIImage.h"

XPRightImageButton::XPRightImageButton(CGRect frame) : XPImageTitleButton(frame, defaultFont(15)) {}

// The title's width in the block: what it measures, but no more than leaves room for the gap and the image,
// so a long title is cut by its label instead of pushing the image out of the button.
double XPRightImageButton::titleWidthIn(CGSize content) const {
    if (!title()) return 0;
    double room = content.width - imageTextSpace() - storedImageSize().width;
    return std::clamp(measuredTitleSize().width, 0.0, std::max(room, 0.0));
}

CGRect XPRightImageButton::titleRectForContentRect(CGRect contentRect) const {
    if (!title()) return CGRectZero;
    CGSize content = contentRect.size;
    double titleWidth = titleWidthIn(content);
    double imageWidth = storedImageSize().width;
    double x = (content.width - titleWidth - imageTextSpace() - imageWidth) * 0.5;
    return CGRectMake(x, 0, titleWidth, content.height);
}

CGRect XPRightImageButton::imageRectForContentRect(CGRect contentRect) const {
    if (!image()) return CGRectZero;
    CGSize content = contentRect.size;
    double titleWidth = titleWidthIn(content);
    CGSize imageSize = storedImageSize();
    double x = titleWidth + imageTextSpace() + (content.width - titleWidth - imageTextSpace() - imageSize.width) * 0.5;
    double y = (content.height - imageSize.height) * 0.5;
    return CGRectMake(x, y, imageSize.width, imageSize.height);
}
