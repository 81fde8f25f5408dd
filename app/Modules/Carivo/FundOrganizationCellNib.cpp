/*
 * Supplies the builder behind the nib "FundOrganizationCell". It creates the cell in code, lays
 * out the caption, the name and the bottom line with constraints, and connects them to the cell's
 * outlets. FundTableAdaptor registers this builder when no nib of that name exists yet.
 */
#include "Modules/Carivo/FundOrganizationCellNib.h"

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/PrototypeCell.h"
#include "Modules/Carivo/FundOrganizationCell.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINib.h"

namespace {

constexpr double kFundOrganizationMargin = 15;

UINib::Objects buildFundOrganizationCell(const std::shared_ptr<NSObject>&) {
    auto cell = PrototypeCell::make<FundOrganizationCell>(FundOrganizationCell::kReuseIdentifier,
                                                          FundOrganizationCell::cellHeight);
    auto content = cell->contentView();

    auto title = makeLabel(AppTheme::lightTextColor(), defaultFont(14), NSTextAlignment::Left, true);
    title->setText("所属机构");
    content->addSubview(title);
    Layout::pinEdgeToSuperview(title, LayoutEdge::Left, kFundOrganizationMargin);
    Layout::alignAxisToSuperview(title, LayoutAxis::CenterY);

    auto name = makeLabel(AppTheme::darkTextColor(), defaultFont(15), NSTextAlignment::Left, true);
    content->addSubview(name);
    Layout::pinEdge(name, LayoutEdge::Left, LayoutEdge::Right, title, 12);
    // The name's right edge is only bounded, at least 15 points from the cell's edge. A short name
    // therefore sits 12 points right of the caption instead of stretching.
    Layout::pinEdgeToSuperview(name, LayoutEdge::Right, kFundOrganizationMargin, NSLayoutRelation::GreaterThanOrEqual);
    Layout::alignAxisToSuperview(name, LayoutAxis::CenterY);

    auto line = UIView::create();
    content->addSubview(line);
    // The line is pinned to the superview's edges except the top, so its height comes from the
    // constraint set below.
    Layout::pinEdgesToSuperview(line, UIEdgeInsetsZero, LayoutEdge::Top);
    // The height constraint is kept on the cell, so awakeFromNib can replace the 1 given here with
    // AppTheme::commonLineW().
    cell->bottomLineHeight = Layout::setDimension(line, LayoutDimension::Height, 1);

    cell->titleL = title.get();
    cell->organizationNameL = name.get();
    cell->bottomLine = line.get();
    return {cell};
}

}  // namespace

void registerFundOrganizationCellNib() {
    UINib::registerNib(FundOrganizationCell::kReuseIdentifier, buildFundOrganizationCell);
}
