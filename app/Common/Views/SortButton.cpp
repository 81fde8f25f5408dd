/*
 * A sort-bar button whose arrow image and title colour switch together between the grey and
 * theme-red looks.
 */
#include "SortButton.h"

#include "Common/AppTheme.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"

SortButton::SortButton(CGRect frame) : XPRightImageButton(frame) {
    titleLabel()->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
}

void SortButton::setIsHighLight(bool highlighted) {
    isHighLight_ = highlighted;
    auto arrow = UIImage::imageNamed(highlighted ? "sort_down_arrow_red.png" : "sort_down_arrow_gray.png");
    auto color = highlighted ? AppTheme::themeColor() : AppTheme::darkTextColor();
    // Setting all three states keeps a pressed or selected button from showing the other look.
    for (UIControlState state : {UIControlStateNormal, UIControlStateSelected, UIControlStateHighlighted}) {
        setImage(arrow, state);
        setTitleColor(color, state);
    }
}
