/*
 * Colours the total row's caption with the light text colour and its amount with the theme colour.
 * Configuring the row shows the model's price text; every step skips an outlet that is not set.
 */
#include "Modules/Donate/DonateTotalAmountCell.h"

#include "Common/AppTheme.h"
#include "Modules/Donate/DonateTotalAmountCellModel.h"
#include "UIKit/UILabel.h"

void DonateTotalAmountCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    if (titleL) titleL->setTextColor(AppTheme::lightTextColor());
    if (priceL) priceL->setTextColor(AppTheme::themeColor());
}

void DonateTotalAmountCell::configureCell(const DonateTotalAmountCellModel& model) {
    if (priceL) priceL->setText(model.price);
}
