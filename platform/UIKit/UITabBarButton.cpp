/*
 * Lays out a tab bar button's content by overriding the UIButton rect hooks. The title sits
 * centred just above the bottom margin, and the image is fitted into the space between the top
 * margin and the title.
 */
#include "UITabBarButton.h"

#include <algorithm>

#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"

UITabBarButton::UITabBarButton(CGRect frame) : UIButton(frame) {
    titleLabel()->setFont(UIFont::systemFontOfSize(kTitleFontSize));
    titleLabel()->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
    imageView()->setContentMode(UIViewContentMode::ScaleAspectFit);
}

CGRect UITabBarButton::titleRectForContentRect(CGRect contentRect) const {
    CGSize title = titleSize();
    // A button with no title (zero height) gets an empty rect, which lets the image use the room
    // down to the bottom margin.
    if (title.height <= 0) return CGRectZero;
    double width = std::min(title.width, contentRect.size.width);
    return CGRectMake(contentRect.origin.x + (contentRect.size.width - width) / 2,
                      CGRectGetMaxY(contentRect) - kBottomMargin - title.height, width, title.height);
}

CGRect UITabBarButton::imageRectForContentRect(CGRect contentRect) const {
    CGSize size = imageSize();
    if (size.width <= 0 || size.height <= 0) return CGRectZero;
    CGRect title = titleRectForContentRect(contentRect);
    double bottom =
        title.size.height > 0 ? title.origin.y - kImageTitleGap : CGRectGetMaxY(contentRect) - kBottomMargin;
    double top = contentRect.origin.y + kTopMargin;
    double room = std::max(0.0, bottom - top);
    // The image is never scaled up. Example: a 30-point-tall image with 20 points of room and
    // enough width gets scale 2/3 and becomes 20 points high.
    double scale = std::min({1.0, room / size.height, contentRect.size.width / size.width});
    CGSize fitted{size.width * scale, size.height * scale};
    return CGRectMake(contentRect.origin.x + (contentRect.size.width - fitted.width) / 2,
                      top + (room - fitted.height) / 2, fitted.width, fitted.height);
}
