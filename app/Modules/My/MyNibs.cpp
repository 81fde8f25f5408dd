/*
 * Builds, in code, the view trees of the user centre's two project-list screens and of the
 * supported-project cell, and registers them with UINib under their nib names. Each builder makes
 * the views and lays them out. When the owner is the matching screen type, the builder also hands
 * it the outlets; any other owner, or none, only gets the root back. registerMyNibs runs before
 * every push, because a name that is already registered is skipped.
 */
#include "Modules/My/MyNibs.h"

#include "Common/UIKitHelpers.h"
#include "Common/Views/PrototypeCell.h"
#include "Common/Views/XPImageView.h"
#include "Modules/My/MyDonatedProjectCell.h"
#include "Modules/My/MyDonatedProjectViewController.h"
#include "Modules/My/MyFollowedProjectEditToolBar.h"
#include "Modules/My/MyFollowedProjectViewController.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINib.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITableView.h"

namespace {

constexpr double kMyNibToolBarHeight = 44;
constexpr double kMyNibCellWidth = PrototypeCell::kWidth;
constexpr double kMyNibSide = 15;

std::shared_ptr<UIView> makeRootView() {
    // The root starts at the main screen's bounds and then follows its superview through the
    // autoresizing mask, not through constraints.
    auto root = std::make_shared<UIView>(UIScreen::mainScreen()->bounds());
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    return root;
}

UINib::Objects buildFollowedProjectView(const std::shared_ptr<NSObject>& owner) {
    auto root = makeRootView();
    auto table = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    auto bar = std::make_shared<MyFollowedProjectEditToolBar>(CGRectZero);
    root->addSubview(table);
    root->addSubview(bar);
    Layout::pinEdgeToSuperview(bar, LayoutEdge::Leading);
    Layout::pinEdgeToSuperview(bar, LayoutEdge::Trailing);
    // Leading, trailing and a 44-point height fix the bar horizontally and in size. Its vertical
    // place comes only from the bottom constraint made below.
    Layout::setDimension(bar, LayoutDimension::Height, kMyNibToolBarHeight);
    // root.bottom = bar.bottom + constant: 0 shows the bar, -44 puts it just below the screen. Held by the
    // root, whose own frame stays its autoresizing mask's.
    auto bottom = NSLayoutConstraint::constraintWithItem(root, NSLayoutAttribute::Bottom, NSLayoutRelation::Equal, bar,
                                                         NSLayoutAttribute::Bottom, 1,
                                                         MyFollowedProjectViewController::kToolBarHiddenConstant);
    bottom->setActive(true);
    // The table meets every root edge except the bottom, where it ends at the bar's top. At
    // constant 0 the table stops 44 points above the screen's bottom. At -44 the bar's top lies on
    // the root's bottom, so the table fills the screen.
    Layout::pinEdgesToSuperview(table, UIEdgeInsetsZero, LayoutEdge::Bottom);
    Layout::pinEdge(table, LayoutEdge::Bottom, LayoutEdge::Top, bar);

    // dynamic_pointer_cast yields null for a null owner or another type, which leaves the views
    // without outlets.
    if (auto screen = std::dynamic_pointer_cast<MyFollowedProjectViewController>(owner)) {
        screen->setTableView(table);
        screen->toolBar = bar;
        screen->toolBarBottom = bottom;
    }
    return {root};
}

UINib::Objects buildDonatedProjectView(const std::shared_ptr<NSObject>& owner) {
    auto root = makeRootView();
    auto table = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    root->addSubview(table);
    Layout::pinEdgesToSuperview(table);
    if (auto screen = std::dynamic_pointer_cast<MyDonatedProjectViewController>(owner)) screen->setTableView(table);
    return {root};
}

std::shared_ptr<UILabel> addLabel(UIView& parent, CGRect frame, double fontSize, int lines) {
    auto label = makeLabel(UIColor::blackColor(), defaultFont(fontSize));
    label->setFrame(frame);
    label->setNumberOfLines(lines);
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    parent.addSubview(label);
    return label;
}

UINib::Objects buildDonatedProjectCell(const std::shared_ptr<NSObject>&) {
    // The cell is made at the prototype width and at myDonatedProjectCellHeight, with an empty
    // reuse identifier.
    auto cell = PrototypeCell::make<MyDonatedProjectCell>("", myDonatedProjectCellHeight);
    auto content = cell->contentView();

    auto picture = XPImageView::create(CGRectMake(kMyNibSide, 12, 90, 68));
    picture->setContentMode(UIViewContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    content->addSubview(picture);
    // textLeft = 15 + 90 + 10 = 115, which is 10 points right of the picture. textWidth =
    // kMyNibCellWidth - 130, which keeps a 15-point right margin.
    const double textLeft = kMyNibSide + 90 + 10;
    const double textWidth = kMyNibCellWidth - textLeft - kMyNibSide;
    auto title = addLabel(*content, CGRectMake(textLeft, 12, textWidth, 20), 15, 1);
    auto summary = addLabel(*content, CGRectMake(textLeft, 36, textWidth, 44), 13, 2);

    // The panel starts at y 90, 10 points under the picture's bottom (12 + 68 = 80), and ends at
    // 130.
    auto panel = std::make_shared<UIView>(CGRectMake(kMyNibSide, 90, kMyNibCellWidth - 2 * kMyNibSide, 40));
    panel->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    content->addSubview(panel);
    // half is half the panel's width. price runs from 10 to half. count runs from half - 20 to
    // 2·half - 10, so it overlaps price by 20 points and stops 10 short of the panel's right edge.
    // Their opposite flexible margins keep price on the left and count on the right as the width
    // changes.
    const double half = (kMyNibCellWidth - 2 * kMyNibSide) / 2;
    auto price = addLabel(*panel, CGRectMake(10, 0, half - 10, 40), 12, 1);
    price->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin);
    auto count = addLabel(*panel, CGRectMake(half - 20, 0, half + 10, 40), 12, 1);
    count->setTextAlignment(NSTextAlignment::Right);
    count->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleLeftMargin);

    // The outlets are raw pointers. The content view's tree keeps the views alive after the local
    // shared_ptrs go out of scope.
    cell->imageV = picture.get();
    cell->titleL = title.get();
    cell->textL = summary.get();
    cell->donateSubView = panel.get();
    cell->donatePriceL = price.get();
    cell->donateCountL = count.get();
    return {cell};
}

void registerOnce(const char* name, UINib::Builder builder) {
    // An existing registration wins, so later calls never replace a builder.
    if (!UINib::hasNibNamed(name)) UINib::registerNib(name, std::move(builder));
}

}  // namespace

void registerMyNibs() {
    registerOnce(MyFollowedProjectViewController::kNibName, buildFollowedProjectView);
    registerOnce(MyDonatedProjectViewController::kNibName, buildDonatedProjectView);
    registerOnce(MyDonatedProjectCell::kNibName, buildDonatedProjectCell);
}
