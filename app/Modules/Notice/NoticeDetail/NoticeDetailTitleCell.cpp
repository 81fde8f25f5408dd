/*
 * Shows a notice's title, date and publisher in three labels, colouring them once in awakeFromNib
 * and filling whichever outlets are present in configureCell. layoutSubviews then fixes the
 * title's wrap width to its laid-out width, so a sizing pass gets the title's full wrapped height.
 */
#include "Modules/Notice/NoticeDetail/NoticeDetailTitleCell.h"

#include "Common/AppTheme.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailTitleCellModel.h"
#include "UIKit/UILabel.h"

void NoticeDetailTitleCell::awakeFromNib() {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    if (titleL) titleL->setTextColor(AppTheme::darkTextColor());
    if (dateL) dateL->setTextColor(AppTheme::lightTextColor());
    if (publisherL) publisherL->setTextColor(AppTheme::lightTextColor());
}

void NoticeDetailTitleCell::configureCell(const std::shared_ptr<NoticeDetailTitleCellModel>& model) {
    if (!model) return;
    if (titleL) titleL->setText(model->title);
    if (dateL) dateL->setText(model->date);
    if (publisherL) publisherL->setText(model->publisher);
    setNeedsLayout();
}

void NoticeDetailTitleCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    contentView()->layoutIfNeeded();
    if (titleL) titleL->setPreferredMaxLayoutWidth(titleL->frame().size.width);
}
