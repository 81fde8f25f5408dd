/*
 * Lays out the image above the title, each centred across the width, with the pair centred down
 * the height as one block separated by imageTextSpace.
 */
#include "XPVerticalButton.h"

#include "UIKit/UIImage.h"

XPVerticalButton::XPVerticalButton(CGRect frame) : XPImageTitleButton(frame) {}

CGRect XPVerticalButton::imageRectForContentRect(CGRect contentRect) const {
    if (!image()) return CGRectZero;
    CGSize content = contentRect.size;
    CGSize imageSize = storedImageSize();
    double x = (content.width - imageSize.width) * 0.5;
    return CGRectMake(x, stackTop(content.height), imageSize.width, imageSize.height);
}

CGRect XPVerticalButton::titleRectForContentRect(CGRect contentRect) const {
    if (!title()) return CGRectZero;
    CGSize content = contentRect.size;
    CGSize titleSize = measuredTitleSize();
    double x = (content.width - titleSize.width) * 0.5;
    // The title starts below the image's height and the gap, both measured from the shared block
    // top.
    double y = stackTop(content.height) + storedImageSize().height + imageTextSpace();
    return CGRectMake(x, y, titleSize.width, titleSize.height);
}

// Example: content 60 high, title 20, image 24, gap 4 gives a block of 48 and a top of 6, so the
// image sits at 6 and the title at 34; a block taller than the content gives a negative top,
// overflowing both edges equally.
double XPVerticalButton::stackTop(double contentHeight) const {
    double stackHeight = measuredTitleSize().height + storedImageSize().height + imageTextSpace();
    return (contentHeight - stackHeight) * 0.5;
}
