#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/BaseViewController.h"
#include "Common/Views/XPPageViewControllerDataSource.h"
#include "Common/Views/XPPageViewControllerDelegate.h"
#include "Foundation/NSJSONSerialization.h"
#include "UIKit/UISearchBar.h"

class IFClassBar;
class ProjectCategoryItem;
class XPPageViewController;

// The root screen of the "首页" tab: the logo and a search bar in the navigation bar, a category bar and
// one page per category below it (the hot-spot page first). The categories come from "app/getHome" and
// are stored for the next launch; the answer's random project title becomes the search hint, here and
// (through the user defaults) on the other search bars.
class CategoryHomeViewController : public BaseViewController,
                                   public XPPageViewControllerDataSource,
                                   public XPPageViewControllerDelegate,
                                   public UISearchBarDelegate {
public:
    static constexpr double kClassBarTop = 64;
    static constexpr double kClassBarHeight = 35;
    // Longest search hint shown whole, in user-perceived characters.
    static constexpr size_t kPlaceholderLength = 10;
    static constexpr const char* kSearchBarTextKey = "searchBarText";

    CategoryHomeViewController() = default;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // Asks the platform for the categories and the search hint.
    void requestHomeData();
    // The error overlay's retry: the loading overlay, then the request again.
    void retryRequest() override;
    // Rebuilds the category bar and the paging container from the category list, on the first tab.
    void reloadViewControllers();
    // Opens the search screen.
    void searchBtnClick();

    // --- Paging container -------------------------------------------------------------------------
    int64_t numberOfViewControllersInPageViewController(XPPageViewController& pageViewController) override;
    // A new page on every call: the hot-spot page for 0, else the category page of the entry.
    std::shared_ptr<UIViewController> viewControllerAtIndex(int64_t index,
                                                            XPPageViewController& pageViewController) override;
    bool respondsToPageScrollAtPosition() const override { return true; }
    void pageScrollAtPosition(XPPageViewController& pageViewController, double position) override;

    // --- Search bar -------------------------------------------------------------------------------
    // Opens the search screen instead of editing here.
    std::optional<bool> searchBarShouldBeginEditing(UISearchBar& searchBar) override;

    // The tab of a fractional page position: the nearest page, halfway going to the lower one; nothing
    // for positions at or left of the first page.
    static std::optional<int> selectedIndexForPosition(double position);
    // The hint shown for a title: up to kPlaceholderLength characters whole, else that many and "...".
    static std::string placeholderForTitle(const std::string& title);

    std::shared_ptr<UISearchBar> searchBar() const { return searchBar_; }
    std::shared_ptr<IFClassBar> classBar() const { return classBar_; }
    std::shared_ptr<XPPageViewController> pageViewController() const { return pageViewController_; }
    const std::vector<std::shared_ptr<ProjectCategoryItem>>& cateList() const { return cateList_; }
    int64_t currentIndex() const { return currentIndex_; }

private:
    void installNavigationItems();
    bool showStoredCategories();
    void storeCategories() const;
    void homeDataDidArrive(const JSON& answer);
    void homeDataDidFail();
    void showRandomProjectTitle(const std::string& title);

    void removeCategoryBarAndPages();
    void buildCategoryBar(const std::vector<std::string>& titles);
    void buildPageViewController();
    void selectCategory(int64_t index);
    double tabBarHeight() const;
    bool isCategoryIndex(int64_t index) const;

    std::shared_ptr<UISearchBar> searchBar_;
    std::shared_ptr<IFClassBar> classBar_;
    std::shared_ptr<XPPageViewController> pageViewController_;
    std::vector<std::shared_ptr<ProjectCategoryItem>> cateList_;
    int64_t currentIndex_ = 0;
};
