/*
 * Styles a payment type row once when it loads from the nib, and fills it from its
 * PayTypeCellModel each time it is configured.
 */
#include "Modules/Donate/PayTypeCell.h"

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Modules/Donate/PayTypeCellModel.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

void PayTypeCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    setBackgroundColor(colorWithHexValue(kBackgroundColor));
    if (titleL) titleL->setTextColor(AppTheme::lightTextColor());
}

void PayTypeCell::configureCell(const PayTypeCellModel& model) {
    if (iconV) iconV->setImage(model.icon);
    if (titleL) titleL->setText(model.title);
    // One of the two images is set on every configure, so a reused cell never keeps the tick of
    // the row it showed before.
    if (checkBoxV)
        checkBoxV->setImage(UIImage::imageNamed(model.selected ? "check_box_selected.png" : "check_box.png"));
}
