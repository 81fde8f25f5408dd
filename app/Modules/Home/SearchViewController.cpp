/*
 * Builds the search screen: a search bar in the navigation bar that takes the keyboard on load,
 * and a ProjectListViewController in search mode filling the view below the top layout guide. The
 * list starts with empty category, sort and search text. Only the search button sends it a
 * refresh, with category "ALL", sort "NEW_ARRIVAL" and the bar's text. Dragging the list or
 * leaving the screen closes the keyboard.
 */
#include "Modules/Home/SearchViewController.h"

#include "Foundation/NSUserDefaults.h"
#include "Foundation/WeakBind.h"
#include "Modules/Home/ProjectListViewController.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UINavigationItem.h"

namespace {
// The random project title of the latest home answer, written by the home tab.
const char* const kSearchScreenTextKey = "searchBarText";
}  // namespace

void SearchViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    buildSearchBar();
    buildResultList();
}

void SearchViewController::buildSearchBar() {
    searchBar_ = UISearchBar::create(CGRectMake(0, 0, 200, 30));
    searchBar_->setDelegate(sharedAs<SearchViewController>());
    searchBar_->setPlaceholder(NSUserDefaults::standardUserDefaults().stringForKey(kSearchScreenTextKey).value_or(""));
    navigationItem()->setTitleView(searchBar_);
    searchBar_->becomeFirstResponder();
}

void SearchViewController::buildResultList() {
    auto list = std::make_shared<ProjectListViewController>();
    list->setCategoryName("");
    list->setSortName("");
    list->setSearchText("");
    list->setIsSearchVC(true);
    list->setListScrollBack(
        weakBind(this, [](SearchViewController& self) { self.searchBar_->resignFirstResponder(); }));
    view()->addSubview(list->view());
    // The results start below the navigation bar, which the screen's view lies under.
    Layout::pinTopToLayoutGuide(list->view(), sharedAs<SearchViewController>());
    // Only the other three edges are pinned here with zero insets; Top is excluded because the
    // layout guide pin above already sets it.
    Layout::pinEdgesToSuperview(list->view(), UIEdgeInsetsZero, LayoutEdge::Top);
    addChildViewController(list);
    list->didMoveToParentViewController(this);
    projectListVC_ = list;
}

void SearchViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // The null check covers a disappearance before viewDidLoad has built the bar.
    if (searchBar_) searchBar_->resignFirstResponder();
}

void SearchViewController::searchBarSearchButtonClicked(UISearchBar& searchBar) {
    if (projectListVC_) projectListVC_->refreshData(kSearchCategoryName, kSearchSortName, searchBar.text());
    searchBar.resignFirstResponder();
}
