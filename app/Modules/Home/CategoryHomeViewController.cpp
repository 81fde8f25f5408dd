/*
 * Runs the home tab: a search bar in the navigation bar, a category bar and a paging container
 * with one page per category. Categories come from the cache at load and are then replaced by
 * HomeRequest's answer. Each accepted list rebuilds the bar and the pages, and a non-empty list is
 * written back to the cache. The bar selects pages when tapped, and page scrolling moves the bar.
 * cateList_ is the state that the data source methods and the index checks all read.
 */
#include "Modules/Home/CategoryHomeViewController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common/AppConst.h"
#include "Common/CacheManager.h"
#include "Common/Logging.h"
#include "Common/PageJumpManager.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/Request/HomeRequest.h"
#include "Common/Request/HomeResponse.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/IFClassBar.h"
#include "Common/Views/XPPageViewController.h"
#include "Foundation/NSUserDefaults.h"
#include "Foundation/Numbers.h"
#include "Foundation/StringHelpers.h"
#include "Foundation/WeakBind.h"
#include "Modules/Home/HomeViewController.h"
#include "Modules/Home/HotspotViewController.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UITabBar.h"
#include "UIKit/UITabBarController.h"

namespace {

int clampedCategoryIndex(int64_t value) {
    // IFClassBar takes int while the indexes here are int64_t, so out-of-range values are pinned.
    // For example, 3000000000 becomes 2147483647.
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void CategoryHomeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    installNavigationItems();
    // The spinner shows only when no cached list was shown. The request goes out in both cases, so
    // a cached list is refreshed.
    if (!showStoredCategories()) startLoading();
    requestHomeData();
}

void CategoryHomeViewController::viewDidLayoutSubviews() { BaseViewController::viewDidLayoutSubviews(); }

void CategoryHomeViewController::installNavigationItems() {
    auto logo = std::make_shared<UIImageView>(UIImage::imageNamed("home_logo"));
    logo->sizeToFit();
    navigationItem()->setLeftBarButtonItem(UIBarButtonItem::itemWithCustomView(logo));

    // The bar is only an entry point: searchBarShouldBeginEditing sends the user to the search
    // screen instead of editing here.
    searchBar_ = UISearchBar::create(CGRectZero);
    searchBar_->setDelegate(sharedAs<UISearchBarDelegate>());
    searchBar_->setSearchBarStyle(UISearchBarStyle::Minimal);
    navigationItem()->setTitleView(searchBar_);
}

// --- Categories ---------------------------------------------------------------------------------------

bool CategoryHomeViewController::showStoredCategories() {
    registerArchivableClasses();
    auto stored = CacheManager::defaultCacheManager()->dataFromFileId(homeCategoryCacheKey);
    const ArchiveValue::Array* entries = stored ? stored->asArray() : nullptr;
    // A missing, non-array or empty cache counts as nothing stored.
    if (!entries || entries->empty()) return false;

    std::vector<std::shared_ptr<ProjectCategoryItem>> categories;
    for (const auto& entry : *entries) {
        auto category = entry.objectAs<ProjectCategoryItem>();
        // One entry that is not a category drops the whole cache: cateList_ is left as it was, and
        // the caller shows the spinner.
        if (!category) return false;
        categories.push_back(std::move(category));
    }
    cateList_ = std::move(categories);
    reloadViewControllers();
    return true;
}

void CategoryHomeViewController::storeCategories() const {
    registerArchivableClasses();
    ArchiveValue::Array entries;
    for (const auto& category : cateList_) entries.emplace_back(category);
    CacheManager::defaultCacheManager()->saveData(ArchiveValue(std::move(entries)), homeCategoryCacheKey);
}

void CategoryHomeViewController::requestHomeData() {
    auto request = std::make_shared<HomeRequest>();
    request->setSuccessCallBack(weakBind(this, &CategoryHomeViewController::homeDataDidArrive));
    request->setFailureCallBack(
        weakBind(this, [](CategoryHomeViewController& self, const NSError&) { self.homeDataDidFail(); }));
    request->sendRequest();
}

void CategoryHomeViewController::retryRequest() {
    // Clears the error state the same way an arriving answer does, before loading starts again.
    requestSuccess();
    startLoading();
    requestHomeData();
}

void CategoryHomeViewController::homeDataDidArrive(const JSON& answer) {
    stopLoading();
    requestSuccess();
    HomeResponse response;
    // A parse failure or a false success keeps the current list and pages. The error view appears
    // only when there is nothing to show.
    if (response.parseWithJsonObject(answer) && response.success.boolValue()) {
        cateList_ = response.categories;
        reloadViewControllers();
        // An empty answer rebuilds the screen but does not overwrite the cache, so the next launch
        // still shows the last non-empty list.
        if (!cateList_.empty()) storeCategories();
    } else {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
        if (cateList_.empty()) requestError();
    }
    // Called even after a failed parse. An empty title leaves both the stored text and the
    // placeholder as they were.
    showRandomProjectTitle(response.randomProjectTitle);
}

void CategoryHomeViewController::homeDataDidFail() {
    stopLoading();
    ScreenOverlays::showMessage(AppConst::networkFailureString());
    if (cateList_.empty()) requestError();
}

void CategoryHomeViewController::showRandomProjectTitle(const std::string& title) {
    if (title.empty()) return;
    // The title is saved before the placeholder is set, so it is kept even when the search bar
    // does not exist yet.
    NSUserDefaults::standardUserDefaults().setString(title, kSearchBarTextKey);
    if (searchBar_) searchBar_->setPlaceholder(placeholderForTitle(title));
}

std::string CategoryHomeViewController::placeholderForTitle(const std::string& title) {
    // Counting graphemes keeps emoji and combined characters whole. A title exactly at the limit
    // is shown as is. A longer one is cut to the limit, and "..." is added.
    if (graphemeCount(title) <= kPlaceholderLength) return title;
    return substringToGraphemes(title, kPlaceholderLength) + "...";
}

// --- Category bar and pages ---------------------------------------------------------------------------

void CategoryHomeViewController::reloadViewControllers() {
    removeCategoryBarAndPages();
    // The new list may be shorter, so the selection restarts at the first category.
    currentIndex_ = 0;
    std::vector<std::string> titles;
    for (const auto& category : cateList_) {
        XPLog(category->title);
        titles.push_back(category->title);
    }
    buildCategoryBar(titles);
    buildPageViewController();
    // The container's view is added after the bar, so this keeps the bar above the pages where the
    // two overlap.
    view()->bringSubviewToFront(classBar_);
}

void CategoryHomeViewController::removeCategoryBarAndPages() {
    if (classBar_) {
        classBar_->removeFromSuperview();
        classBar_.reset();
    }
    // Moving the pointer out empties pageViewController_ at once. The old container then leaves
    // the view tree and the parent, and its delegate and data source are cleared, so it no longer
    // calls back into this screen.
    if (auto old = std::move(pageViewController_)) {
        if (auto oldView = old->viewIfLoaded()) oldView->removeFromSuperview();
        // UIKit containment wants willMoveToParentViewController(nullptr) before
        // removeFromParentViewController.
        old->willMoveToParentViewController(nullptr);
        old->removeFromParentViewController();
        old->setDelegate(nullptr);
        old->setDataSource(nullptr);
    }
}

void CategoryHomeViewController::buildCategoryBar(const std::vector<std::string>& titles) {
    classBar_ = std::make_shared<IFClassBar>(CGRectMake(0, kClassBarTop, view()->bounds().size.width, kClassBarHeight));
    classBar_->setBarStyle(IFClassBar::kBarStyleImage);
    classBar_->setTitles(titles);
    classBar_->setClassButtonClick(weakBind(this, &CategoryHomeViewController::selectCategory));
    view()->addSubview(classBar_);
    classBar_->selectAtIndex(clampedCategoryIndex(currentIndex_));
}

void CategoryHomeViewController::buildPageViewController() {
    auto container = std::make_shared<XPPageViewController>();
    container->setDelegate(sharedAs<XPPageViewControllerDelegate>());
    container->setDataSource(sharedAs<XPPageViewControllerDataSource>());
    // Containment order: addChildViewController, then the view is added, then
    // didMoveToParentViewController.
    addChildViewController(container);

    const CGRect bounds = view()->bounds();
    const double top = kClassBarTop + classBar_->frame().size.height;
    // The pages fill the space between the bar and the tab bar. For example, a 600-point view with
    // top 100 and a 49-point tab bar gives 451. The height never goes below 0.
    const double height = std::max(0.0, bounds.size.height - top - tabBarHeight());
    container->view()->setFrame(CGRectMake(0, top, bounds.size.width, height));
    view()->addSubview(container->view());
    container->didMoveToParentViewController(this);
    pageViewController_ = container;
    container->reloadViewControllers();
}

void CategoryHomeViewController::selectCategory(int64_t index) {
    // An index outside the list, for example from a bar built for an older list, changes nothing.
    if (!isCategoryIndex(index)) return;
    if (classBar_) classBar_->selectAtIndex(clampedCategoryIndex(index));
    if (pageViewController_) pageViewController_->selectAtIndex(index);
}

double CategoryHomeViewController::tabBarHeight() const {
    auto tabs = tabBarController();
    return tabs ? tabs->tabBar()->frame().size.height : 0;
}

bool CategoryHomeViewController::isCategoryIndex(int64_t index) const {
    // The negative case is ruled out first, so the cast to unsigned cannot wrap before the
    // comparison with size().
    return index >= 0 && static_cast<uint64_t>(index) < cateList_.size();
}

int64_t CategoryHomeViewController::numberOfViewControllersInPageViewController(XPPageViewController&) {
    return static_cast<int64_t>(cateList_.size());
}

std::shared_ptr<UIViewController> CategoryHomeViewController::viewControllerAtIndex(int64_t index,
                                                                                    XPPageViewController&) {
    // An index outside the list gets a page for an empty category rather than null.
    if (!isCategoryIndex(index)) return HomeViewController::create(ProjectCategoryItem::create("", ""));
    const auto& category = cateList_[static_cast<size_t>(index)];
    XPLog(category->title);
    // The first category always shows the hotspot page, whatever the category holds.
    if (index == 0) return std::make_shared<HotspotViewController>();
    return HomeViewController::create(category);
}

void CategoryHomeViewController::pageScrollAtPosition(XPPageViewController&, double position) {
    if (!classBar_) return;
    classBar_->setSelectedPosition(static_cast<float>(position));
    // The indicator follows every position. The selected index changes only when
    // selectedIndexForPosition gives one.
    if (auto index = selectedIndexForPosition(position)) classBar_->setSelectedIndex(*index);
}

std::optional<int> CategoryHomeViewController::selectedIndexForPosition(double position) {
    // Written with ! so that NaN, 0 and negative positions give no index. Examples: 0.3 gives 0,
    // 0.5 gives ceil(0) = 0, 0.6 gives ceil(0.1) = 1, 1.5 gives 1, and 1.51 gives 2. The index
    // switches just past the halfway point.
    if (!(position > 0)) return std::nullopt;
    if (position < 0.5) return 0;
    // saturatingCast keeps very large positions within int instead of overflowing.
    return saturatingCast<int>(std::ceil(position - 0.5));
}

// --- Search -------------------------------------------------------------------------------------------

std::optional<bool> CategoryHomeViewController::searchBarShouldBeginEditing(UISearchBar&) {
    // Opens the search screen and returns false, so the bar never takes focus or raises the
    // keyboard.
    searchBtnClick();
    return false;
}

void CategoryHomeViewController::searchBtnClick() { PageJumpManager::goToSearchVC(this); }
