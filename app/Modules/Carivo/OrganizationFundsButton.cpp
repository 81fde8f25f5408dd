/*
 * Creates a fund's button, with the theme color as background image and the fund's name as title.
 * It also measures the width a title needs, so the funds header can size each button before
 * placing it.
 */
#include "Modules/Carivo/OrganizationFundsButton.h"

#include "Common/AppStringHelpers.h"
#include "Common/AppTheme.h"
#include "Common/ImageCache.h"
#include "Common/UIKitHelpers.h"
#include "Modules/Carivo/OrganizationFundsButtonModel.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"

std::shared_ptr<OrganizationFundsButton> OrganizationFundsButton::newIntance(
    const std::shared_ptr<OrganizationFundsButtonModel>& model) {
    auto button = std::make_shared<OrganizationFundsButton>(CGRectZero);
    button->setBackgroundImage(ImageCache::imageWithColor(AppTheme::themeColor()), UIControlStateNormal);
    // A null model gives an empty title and leaves the button's model null; the header's tap
    // handler then ignores that button.
    button->setTitle(model ? model->title : "", UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(defaultFont(kTitleFontSize));
    // A name wider than the row keeps its start and ends with an ellipsis inside the button's padding.
    button->titleLabel()->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
    // Each inset is a quarter of kTitlePadding, 5 points a side, while buttonWidth adds the full
    // 20. A title measured at 60 points gives an 80-point button with 70 points for text.
    button->setContentEdgeInsets(UIEdgeInsetsMake(0, kTitlePadding / 4, 0, kTitlePadding / 4));
    button->model = model;
    return button;
}

double OrganizationFundsButton::buttonWidth(const std::string& title) {
    return AppStringHelpers::singleLineSizeWithFont(title, defaultFont(kTitleFontSize)).width + kTitlePadding;
}
