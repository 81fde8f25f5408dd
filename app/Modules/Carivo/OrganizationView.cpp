/*
 * Builds one tile of the organization grid and turns a tap on it back into the organization's list
 * index. newInstance lays out a top line, a square logo and a centred name, then stores the row in
 * the tag. tapAction reads the tag back and hands the index to clickOrgBack, which the owner must
 * set for taps to be reported.
 */
#include "Modules/Carivo/OrganizationView.h"

#include "Common/AppTheme.h"
#include "Common/Request/CooperateModel.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/XPImageView.h"
#include "Common/Views/XPImageViewRequestor.h"
#include "Foundation/WeakBind.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/NSIndexPath.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITapGestureRecognizer.h"

std::shared_ptr<OrganizationView> OrganizationView::newInstance(const std::shared_ptr<CooperateModel>& model,
                                                                const NSIndexPath& index) {
    auto tile = std::make_shared<OrganizationView>(CGRectZero);
    tile->setBackgroundColor(UIColor::whiteColor());

    auto line = UIView::create();
    line->setBackgroundColor(colorWithHexValue(kLineColor));
    tile->addSubview(line);

    auto logo = XPImageView::create();
    tile->addSubview(logo);
    // A null model or an empty logo leaves the logo view without a requestor, so no picture is
    // loaded.
    if (model && !model->logo.empty()) logo->setRequestor(XPImageViewRequestor::create(model->logo));

    auto name = makeLabel(AppTheme::darkTextColor(), defaultFont(14), NSTextAlignment::Center, true);
    name->setText(model ? model->name : "");
    tile->addSubview(name);

    Layout::pinEdgesToSuperview(line, UIEdgeInsetsZero, LayoutEdge::Bottom);
    Layout::setDimension(line, LayoutDimension::Height, 1);
    Layout::pinEdgeToSuperview(name, LayoutEdge::Leading, kNameSideMargin);
    Layout::pinEdgeToSuperview(name, LayoutEdge::Trailing, kNameSideMargin);
    Layout::setDimension(name, LayoutDimension::Height, kNameHeight);
    Layout::pinEdgeToSuperview(name, LayoutEdge::Bottom, kNameBottomMargin);
    Layout::pinEdgeToSuperview(logo, LayoutEdge::Leading);
    Layout::pinEdgeToSuperview(logo, LayoutEdge::Trailing);
    // The logo starts 1 point down so it sits below the 1-point line.
    Layout::pinEdgeToSuperview(logo, LayoutEdge::Top, 1);
    Layout::matchDimension(logo, LayoutDimension::Height, LayoutDimension::Width, logo);

    tile->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>(weakBind(tile.get(), &OrganizationView::tapAction)));
    // Row 3 is stored as tag 103; tapAction subtracts the offset again and reports 3.
    tile->setTag(index.row + kTagOffset);
    return tile;
}

void OrganizationView::tapAction(UIGestureRecognizer& recognizer) {
    auto view = recognizer.view();
    // A tap is dropped when the recognizer has no view or no callback is set.
    if (!view || !clickOrgBack) return;
    clickOrgBack(view->tag() - kTagOffset);
}
