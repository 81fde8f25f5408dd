#include "Modules/My/MyDonatedProjectCell.h"

#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/XPImageView.h"
#include "Common/Views/XPImageViewRequestor.h"
#include "UIKit/UILabel.h"

void MyDonatedProjectCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    applyCommonTableEdge(*this);
    if (titleL) titleL->setTextColor(AppTheme::darkTextColor());
    if (textL) textL->setTextColor(AppTheme::lightTextColor());
    setTintColor(AppTheme::themeColor());
    if (donateSubView) donateSubView->setBackgroundColor(colorWithHexValue(0xF4F4F4));
}

void MyDonatedProjectCell::configureCell(const ProjectCellModel& model) {
    if (imageV) imageV->setRequestor(XPImageViewRequestor::create(model.imageurl));
    if (titleL) titleL->setText(model.title);
    if (textL) textL->setText(model.text);
    if (donatePriceL) donatePriceL->setAttributedText(model.donatePriceString);
    if (donateCountL) donateCountL->setAttributedText(model.donateCountString);
}
