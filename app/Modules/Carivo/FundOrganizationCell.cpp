/*
 * Styles the fund organization row once its outlets are connected, and fills in the organization's
 * name from each row model.
 */
#include "Modules/Carivo/FundOrganizationCell.h"

#include "Common/AppTheme.h"
#include "Modules/Carivo/FundOrganizationCellModel.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UILabel.h"

void FundOrganizationCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    // Each outlet is null-checked, so a nib that leaves one unset still styles the rest.
    if (titleL) titleL->setTextColor(AppTheme::lightTextColor());
    if (organizationNameL) organizationNameL->setTextColor(AppTheme::darkTextColor());
    if (bottomLine) bottomLine->setBackgroundColor(AppTheme::defaultLineColor());
    if (bottomLineHeight) bottomLineHeight->setConstant(AppTheme::commonLineW());
}

void FundOrganizationCell::configureCell(const FundOrganizationCellModel& model) {
    // Only the name changes per row; the caption keeps the text the nib gave it.
    if (organizationNameL) organizationNameL->setText(model.organizationName);
}
