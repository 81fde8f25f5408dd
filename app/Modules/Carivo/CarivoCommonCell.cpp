/*
 * Fills the Carivo menu row from its model, leaving any unconnected outlet alone. The cell is made
 * in code by the tab's scene rather than from a nib, and the scene calls awakeFromNib itself.
 */
#include "Modules/Carivo/CarivoCommonCell.h"

#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "Modules/Carivo/CarivoCommonCellModel.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

// Runs once, after the outlets are set, so the theme colours reach the labels before any
// configureCell.
void CarivoCommonCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    if (titleL) titleL->setTextColor(AppTheme::darkTextColor());
    if (subTitleL) subTitleL->setTextColor(AppTheme::lightTextColor());
    applyCommonTableEdge(*this);
}

void CarivoCommonCell::configureCell(const CarivoCommonCellModel& model) {
    if (imageV) imageV->setImage(model.image);
    if (titleL) titleL->setText(model.title);
    if (subTitleL) subTitleL->setText(model.subTitle);
}
