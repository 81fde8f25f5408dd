/*
 * Builds the project tab's root screen: a search bar in the navigation bar, a sort bar under the
 * top layout guide, and an embedded ProjectListViewController between the sort bar and the root
 * tab bar. Categories and sorts are read once from their managers, and the first of each is
 * chosen. A tap on the sort bar opens or closes a ComboBox, which the screen holds only weakly. A
 * valid pick in it updates the choice, retitles the bar and has the list reload page 1 with no
 * search text.
 */
#include "Modules/Home/ProjectViewController.h"

#include <algorithm>

#include "Common/ApplicationPaths.h"
#include "Common/PageJumpManager.h"
#include "Common/ProjectCategoryManager.h"
#include "Common/ProjectSortTypeManager.h"
#include "Common/Views/ComboBox.h"
#include "Common/Views/SortView.h"
#include "Foundation/NSUserDefaults.h"
#include "Foundation/StringHelpers.h"
#include "Modules/Home/ProjectListViewController.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UITabBar.h"
#include "UIKit/UITabBarController.h"

namespace {

// The random project title of the latest home answer, written by the home tab.
const char* const kSearchBarTextKey = "searchBarText";

// The height of the root tab bar the list ends above; 0 without a tab bar root.
double rootTabBarHeight() {
    // The cast yields null when the root controller is not a UITabBarController, which gives the 0
    // height.
    auto tabs = std::dynamic_pointer_cast<UITabBarController>(ApplicationPaths::appRootController());
    return tabs ? tabs->tabBar()->frame().size.height : 0;
}

// The index of the current choice in the list offered; -1 when it is not there.
template <class Item>
int64_t indexOfChoice(const std::vector<std::shared_ptr<Item>>& choices, const std::shared_ptr<Item>& current) {
    auto found = std::find(choices.begin(), choices.end(), current);
    // A null current choice gives -1 even when the list holds a null entry that find would match.
    return current && found != choices.end() ? static_cast<int64_t>(found - choices.begin()) : -1;
}

}  // namespace

std::string ProjectViewController::placeholderForStoredText(const std::string& storedText) {
    // This counts user-perceived characters, not bytes: a ten-character title of multi-byte
    // characters is kept whole, while an eleven-character one becomes its first ten followed by
    // "...".
    if (graphemeCount(storedText) <= kPlaceholderLength) return storedText;
    return substringToGraphemes(storedText, kPlaceholderLength) + "...";
}

void ProjectViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);

    sortBar_ = std::make_shared<SortView>(CGRectMake(0, 0, view()->bounds().size.width, kSortBarHeight));
    view()->addSubview(sortBar_);
    buildSearchBar();
    loadChoices();
    updateSortBarTitles();
    // The closure captures the screen weakly, so the sort bar the screen owns does not keep the
    // screen alive through it.
    std::weak_ptr<ProjectViewController> weakSelf = sharedAs<ProjectViewController>();
    sortBar_->setClickCallBack([weakSelf](int64_t index) {
        if (auto self = weakSelf.lock()) self->sortBarButtonTapped(index);
    });
    buildProjectList();
    layOutSortBarAndList();
    // The list view was added after the sort bar, so without this it would draw above the bar
    // wherever they overlap.
    view()->bringSubviewToFront(sortBar_);
}

void ProjectViewController::buildSearchBar() {
    auto searchBar = UISearchBar::create(CGRectZero);
    navigationItem()->setTitleView(searchBar);
    searchBar->setPlaceholder(
        placeholderForStoredText(NSUserDefaults::standardUserDefaults().stringForKey(kSearchBarTextKey).value_or("")));
    searchBar->setDelegate(sharedAs<ProjectViewController>());
}

void ProjectViewController::loadChoices() {
    categorys_ = ProjectCategoryManager::defaultManager()->categorys();
    // An empty list leaves the choice null, which currentCategoryName, currentSortName and
    // updateSortBarTitles turn into empty strings.
    currentCategory_ = categorys_.empty() ? nullptr : categorys_.front();
    sorts_ = ProjectSortTypeManager::defaultManager()->sorts();
    currentSort_ = sorts_.empty() ? nullptr : sorts_.front();
}

std::string ProjectViewController::currentCategoryName() const {
    return currentCategory_ ? currentCategory_->name : "";
}

std::string ProjectViewController::currentSortName() const { return currentSort_ ? currentSort_->name : ""; }

void ProjectViewController::updateSortBarTitles() {
    sortBar_->configure({currentCategory_ ? currentCategory_->title : "", currentSort_ ? currentSort_->title : ""});
}

void ProjectViewController::buildProjectList() {
    auto list = std::make_shared<ProjectListViewController>();
    // The names are set before the list's view is first touched below, so its first page asks for
    // this category and sort.
    list->setCategoryName(currentCategoryName());
    list->setSortName(currentSortName());
    // Adding the view loads the list, which asks for its first page.
    view()->addSubview(list->view());
    addChildViewController(list);
    list->didMoveToParentViewController(this);
    projectListVC_ = list;
}

void ProjectViewController::layOutSortBarAndList() {
    Layout::pinEdgeToSuperview(sortBar_, LayoutEdge::Leading);
    Layout::pinEdgeToSuperview(sortBar_, LayoutEdge::Trailing);
    Layout::pinTopToLayoutGuide(sortBar_, sharedAs<ProjectViewController>(), 0);
    Layout::setDimension(sortBar_, LayoutDimension::Height, kSortBarHeight);

    auto listView = projectListVC_->view();
    Layout::pinEdgeToSuperview(listView, LayoutEdge::Leading);
    Layout::pinEdgeToSuperview(listView, LayoutEdge::Trailing);
    Layout::pinEdge(listView, LayoutEdge::Top, LayoutEdge::Bottom, sortBar_);
    // The list stops the tab bar's height above the bottom, so its last rows are not hidden behind
    // the bar.
    Layout::pinEdgeToSuperview(listView, LayoutEdge::Bottom, rootTabBarHeight());
}

// --- Drop-down lists ----------------------------------------------------------------------------------

void ProjectViewController::sortBarButtonTapped(int64_t index) {
    if (index == 0) {
        // A second tap on the same button only closes its box; a tap on the other button closes
        // the open box and then opens its own.
        if (closeOpenComboBox(kCategoryBoxTag)) return;
        std::vector<std::string> titles;
        for (const auto& category : categorys_) titles.push_back(category->title);
        openComboBox(titles, kCategoryBoxTag, indexOfChoice(categorys_, currentCategory_));
    } else if (index == 1) {
        if (closeOpenComboBox(kSortBoxTag)) return;
        std::vector<std::string> titles;
        for (const auto& sort : sorts_) titles.push_back(sort->title);
        openComboBox(titles, kSortBoxTag, indexOfChoice(sorts_, currentSort_));
    }
}

bool ProjectViewController::closeOpenComboBox(int64_t tagOfTappedButton) {
    auto box = currentComboBox_.lock();
    if (!box) return false;
    currentComboBox_.reset();
    box->dismiss(true);
    return box->tag() == tagOfTappedButton;
}

void ProjectViewController::openComboBox(const std::vector<std::string>& titles, int64_t tag, int64_t markedIndex) {
    auto box = ComboBox::create(titles);
    box->setMarkedIndex(markedIndex);
    box->showInView(view(), sortBar_);
    // The tag is how closeOpenComboBox and comboBox tell the category list from the sort list.
    box->setTag(tag);
    box->setDelegate(sharedAs<ProjectViewController>());
    currentComboBox_ = box;
}

void ProjectViewController::comboBox(ComboBox& box, int64_t didClickAtIndex) {
    // A pick counts only when its index lies inside the list of the box's tag: with three sorts,
    // index 3 or -1 in the sort box changes nothing and sends no request.
    const bool isCategoryChoice = box.tag() == kCategoryBoxTag && didClickAtIndex >= 0 &&
                                  static_cast<uint64_t>(didClickAtIndex) < categorys_.size();
    const bool isSortChoice =
        box.tag() == kSortBoxTag && didClickAtIndex >= 0 && static_cast<uint64_t>(didClickAtIndex) < sorts_.size();
    if (isCategoryChoice) currentCategory_ = categorys_[static_cast<size_t>(didClickAtIndex)];
    if (isSortChoice) currentSort_ = sorts_[static_cast<size_t>(didClickAtIndex)];
    if (!isCategoryChoice && !isSortChoice) return;
    updateSortBarTitles();
    projectListVC_->refreshData(currentCategoryName(), currentSortName(), "");
}

// --- Search bar -----------------------------------------------------------------------------------------

std::optional<bool> ProjectViewController::searchBarShouldBeginEditing(UISearchBar& searchBar) {
    // This opens the search screen instead, and answering false keeps this bar from ever entering
    // editing.
    PageJumpManager::goToSearchVC(this);
    searchBar.resignFirstResponder();
    return false;
}

void ProjectViewController::searchBarCancelButtonClicked(UISearchBar& searchBar) {
    searchBar.setText("");
    searchBar.resignFirstResponder();
}
