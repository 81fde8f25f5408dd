/*
 * Extends the project row. The base fills the shared picture, title and summary first, and then
 * the grey panel's labels get the model's donation strings.
 */
#include "Modules/My/MyDonatedProjectCell.h"

#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/UIKitHelpers.h"
#include "UIKit/UILabel.h"

void MyDonatedProjectCell::awakeFromNib() {
    ProjectCell::awakeFromNib();
    // The panel's outlets may be unconnected, so each one is checked before it is styled or
    // filled.
    if (donateSubView) donateSubView->setBackgroundColor(colorWithHexValue(0xF4F4F4));
}

void MyDonatedProjectCell::configureCell(const ProjectCellModel& model) {
    ProjectCell::configureCell(model);
    if (donatePriceL) donatePriceL->setAttributedText(model.donatePriceString);
    if (donateCountL) donateCountL->setAttributedText(model.donateCountString);
}
