/*
 * Runs the user centre's menu rows. Every row is 50 tall, awakeFromNib styles the title and
 * applies the table edge once, and configureCell copies the model's image and title into the
 * outlets.
 */
#include "Modules/My/MyCommonCell.h"

#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "Modules/My/MyCommonCellModel.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

namespace {

constexpr double kMyCommonCellHeight = 50.0;

}  // namespace

double MyCommonCell::cellHeight() { return kMyCommonCellHeight; }

void MyCommonCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    // The outlets are raw pointers that may be unconnected, so each one is checked before use.
    if (titleL) titleL->setTextColor(AppTheme::darkTextColor());
    applyCommonTableEdge(*this);
}

void MyCommonCell::configureCell(const MyCommonCellModel& model) {
    if (imageV) imageV->setImage(model.image);
    if (titleL) titleL->setText(model.title);
}
