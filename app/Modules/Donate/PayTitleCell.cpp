/*
 * Tints the payment caption's label with the theme's light text colour once the cell loads from
 * the nib.
 */
#include "Modules/Donate/PayTitleCell.h"

#include "Common/AppTheme.h"
#include "UIKit/UILabel.h"

void PayTitleCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    if (titleL) titleL->setTextColor(AppTheme::lightTextColor());
}
