/*
 * Creates the detail screen and builds its view in code: a grouped table above a 50-point toolbar.
 * The table's prototype cells are registered and the toolbar is woken, and then both are handed to
 * the screen.
 */
#include "Modules/Detail/DetailStoryboardScene.h"

#include "Modules/Detail/DetailPrototypeCells.h"
#include "Modules/Detail/DetailToolBar.h"
#include "Modules/Detail/DetailViewController.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UINib.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITableView.h"

namespace {

constexpr double kDetailToolBarHeight = 50;

}  // namespace

std::shared_ptr<UIViewController> makeDetailViewController() { return std::make_shared<DetailViewController>(); }

std::shared_ptr<UIView> buildDetailView(const std::shared_ptr<UIViewController>& owner) {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen()->bounds());
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);

    auto table = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Grouped);
    auto bar = std::make_shared<DetailToolBar>(CGRectZero);
    root->addSubview(table);
    root->addSubview(bar);
    Layout::pinEdgesToSuperview(bar, UIEdgeInsetsZero, LayoutEdge::Top);
    Layout::setDimension(bar, LayoutDimension::Height, kDetailToolBarHeight);
    // The table fills the view down to the toolbar's top edge, so the two never overlap.
    Layout::pinEdgesToSuperview(table, UIEdgeInsetsZero, LayoutEdge::Bottom);
    Layout::pinEdge(table, LayoutEdge::Bottom, LayoutEdge::Top, bar);
    registerDetailPrototypeCells(*table);
    UINib::awakeViewTree(bar);

    // Only a DetailViewController owner receives the table and toolbar; any other owner gets the
    // view with nothing connected.
    if (auto screen = std::dynamic_pointer_cast<DetailViewController>(owner)) {
        screen->tableView = table;
        screen->toolBar = bar;
    }
    return root;
}
