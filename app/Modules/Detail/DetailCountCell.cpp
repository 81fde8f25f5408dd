/*
 * Styles the count cell when it wakes and fills its two value labels from a DetailCountCellModel.
 * The captions' text is set where the labels are built, so only their colours are applied here.
 */
#include "Modules/Detail/DetailCountCell.h"

#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "Common/UIKitHelpers.h"
#include "Modules/Detail/DetailCountCellModel.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"

namespace {

constexpr double kLineInset = 8;
constexpr long kLineColor = 0xEAEAEA;
constexpr long kSupportersColor = 0x1D80B5;

}  // namespace

void DetailCountCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    if (collectionCountTitleL) collectionCountTitleL->setTextColor(AppTheme::lightTextColor());
    if (supportCountTitleL) supportCountTitleL->setTextColor(AppTheme::lightTextColor());
    if (collectionCountL) collectionCountL->setTextColor(AppTheme::themeColor());
    if (supportCountL) supportCountL->setTextColor(colorWithHexValue(kSupportersColor));

    // The divider is a vertical line centred in the content view, 8 points short of the top and
    // bottom; in the 60-point cell it is 44 points tall.
    line = std::make_shared<UIView>(CGRectZero);
    line->setBackgroundColor(colorWithHexValue(kLineColor));
    contentView()->addSubview(line);
    Layout::pinEdgeToSuperview(line, LayoutEdge::Top, kLineInset);
    Layout::pinEdgeToSuperview(line, LayoutEdge::Bottom, kLineInset);
    Layout::alignAxisToSuperview(line, LayoutAxis::CenterX);
    Layout::setDimension(line, LayoutDimension::Width, AppTheme::commonLineW());

    applyCommonTableEdge(*this);
}

void DetailCountCell::configureCell(const DetailCountCellModel& model) {
    // The amount already carries its unit from the model, so it is shown as given.
    if (collectionCountL) collectionCountL->setText(model.collectionCount);
    if (supportCountL) supportCountL->setText(model.supportCount);
}
