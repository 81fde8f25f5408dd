/*
 * Styles the description caption cell when it wakes: no selection highlight, dark caption text and
 * the common table edge.
 */
#include "Modules/Detail/DetailContentTitleCell.h"

#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "UIKit/UILabel.h"

void DetailContentTitleCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    if (titleL) titleL->setTextColor(AppTheme::darkTextColor());
    applyCommonTableEdge(*this);
}
