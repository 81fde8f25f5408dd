/*
 * Styles a caption-and-text row from the nib, with a grey caption and theme-red text, and fills
 * both labels from its model; a missing outlet is skipped.
 */
#include "Modules/Detail/DetailTitleTextCell.h"

#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "Modules/Detail/DetailTitleTextCellModel.h"
#include "UIKit/UILabel.h"

void DetailTitleTextCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    if (titleL) titleL->setTextColor(AppTheme::lightTextColor());
    if (textL) textL->setTextColor(AppTheme::themeColor());
    applyCommonTableEdge(*this);
}

void DetailTitleTextCell::configureCell(const DetailTitleTextCellModel& model) {
    if (titleL) titleL->setText(model.title);
    if (textL) textL->setText(model.text);
}
